// The A4 page of invoice documents in millimetres, its colours, and the unit conversions.
// A rule takes one screen pixel of vertical space (its band) and is stroked along its middle.
#pragma once

#include "core/invoice_document/display_list.h"

namespace tikra::invoice_document {

inline constexpr double kPageWidth = 210;
inline constexpr double kPageHeight = 297;
inline constexpr double kLeft = 20;
inline constexpr double kRight = 190;
inline constexpr double kContentWidth = 170;
inline constexpr double kTop = 22;
inline constexpr double kContentLimit = 275;

inline constexpr double kPt = 25.4 / 72;  // one point in mm
inline constexpr double kPx = 25.4 / 96;  // one screen pixel in mm, the band of a rule

inline constexpr double pt(double points) {
  return points * kPt;
}

namespace colours {
inline constexpr Rgb kInk{31, 41, 51};
inline constexpr Rgb kSecondary{82, 96, 109};
inline constexpr Rgb kMuted{123, 135, 148};
inline constexpr Rgb kLightRule{203, 210, 217};
inline constexpr Rgb kFaintRule{228, 231, 235};
}  // namespace colours

}  // namespace tikra::invoice_document
