// The product's identity, fixed at build time. The application id names the per-user data
// folders (database, web view data and cache), so it must never change between versions.
#pragma once

#include <string_view>

namespace tikra {

inline constexpr std::string_view kProductName = "TikraNext";
inline constexpr std::string_view kProductVersion = "0.16.17";
inline constexpr std::string_view kApplicationId = "app.tikranext.desktop";

}  // namespace tikra
