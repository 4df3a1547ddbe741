// A 128-bit integer for exact products of money and time that can leave 64 bits (milliseconds ×
// rates in billionths) before they are divided back down. GCC and Clang provide it as an
// extension; `__extension__` keeps -Wpedantic quiet about it here, and only here.
#pragma once

namespace tikra {

__extension__ typedef __int128 Int128;

}  // namespace tikra
