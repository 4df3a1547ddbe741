#include "core/invoicing/money.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/util/int128.h"
#include "core/util/js.h"

namespace tikra::invoicing {
namespace {

using Wide = Int128;

// Rates and percentages are held exactly to nine decimals; no rate anyone types has more.
constexpr int kScaleDigits = 9;
constexpr Wide kScale = 1000000000;
// Beyond this a number is no rate anyone bills by; it is priced in floating point instead of
// overflowing the exact arithmetic.
constexpr double kLargestExact = 1e15;

Wide powerOfTen(int exponent) {
  Wide value = 1;
  for (int i = 0; i < exponent; ++i) value *= 10;
  return value;
}

// a / b rounded to the nearest integer, halves away from zero; b > 0.
Wide roundedQuotient(Wide a, Wide b) {
  const Wide magnitude = a < 0 ? -a : a;
  const Wide rounded = (magnitude * 2 + b) / (b * 2);
  return a < 0 ? -rounded : rounded;
}

// `value` in units of 10^-9, read from its shortest decimal form; nullopt when too large.
std::optional<Wide> scaled(double value) {
  if (!std::isfinite(value) || std::fabs(value) >= kLargestExact) return std::nullopt;
  const std::string text = js::numberToString(value);
  Wide digits = 0;
  int exponent = 0;  // value = digits × 10^exponent
  bool negative = false;
  bool inFraction = false;
  std::size_t i = 0;
  for (; i < text.size() && text[i] != 'e'; ++i) {
    const char c = text[i];
    if (c == '-') {
      negative = true;
    } else if (c == '.') {
      inFraction = true;
    } else {
      digits = digits * 10 + (c - '0');
      if (inFraction) --exponent;
    }
  }
  if (i < text.size()) exponent += std::atoi(text.c_str() + i + 1);
  const int shift = exponent + kScaleDigits;
  Wide result = 0;
  if (shift >= 0) {
    result = digits * powerOfTen(shift);
  } else if (shift > -30) {
    result = roundedQuotient(digits, powerOfTen(-shift));
  }
  return negative ? -result : result;
}

Cents roundedCents(long double amount) {
  return static_cast<Cents>(std::llround(amount * 100));
}

}  // namespace

model::Ms roundToQuarterHours(model::Ms durationMs, model::RoundingMode mode) {
  if (durationMs <= 0) return 0;
  const model::Ms quarters = mode == model::RoundingMode::Up
                                 ? (durationMs + kQuarterHourMs - 1) / kQuarterHourMs
                                 : (durationMs + kQuarterHourMs / 2) / kQuarterHourMs;
  return quarters * kQuarterHourMs;
}

Cents priceInCents(model::Ms billableMs, double hourlyRate) {
  const auto rate = scaled(hourlyRate);
  if (!rate) return roundedCents(static_cast<long double>(billableMs) / kHourMs * hourlyRate);
  // cents = ms / 3600000 × rate × 100, with the rate in units of 10^-9.
  return static_cast<Cents>(
      roundedQuotient(static_cast<Wide>(billableMs) * *rate, Wide(kHourMs) * kScale / 100));
}

Cents percentOfCents(Cents net, double percent) {
  const auto rate = scaled(percent);
  if (!rate) return roundedCents(static_cast<long double>(net) / 100 * percent / 100);
  return static_cast<Cents>(roundedQuotient(static_cast<Wide>(net) * *rate, kScale * 100));
}

double amountOf(Cents cents) {
  // Dividing the exact integer gives the double nearest to the decimal amount.
  return static_cast<double>(cents) / 100;
}

Cents centsOf(double amount) {
  if (!std::isfinite(amount)) return 0;
  return static_cast<Cents>(std::llround(static_cast<long double>(amount) * 100));
}

}  // namespace tikra::invoicing
