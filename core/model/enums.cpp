/*
 * Maps each closed value set to its stored names through one constexpr table per enum, searched
 * linearly in both directions by nameOf and valueOf. toString never fails, and each parse function
 * answers std::nullopt for any name its table lacks. hueOf turns a project colour into a chart hue
 * by the colour's position in the ProjectColor enum.
 */
#include "core/model/enums.h"

#include <array>
#include <utility>

namespace tikra::model {
namespace {

// Pairs of value and stored name; N is deduced from each table, so one helper serves every table
// size.
template <typename Enum, std::size_t N>
using NameTable = std::array<std::pair<Enum, std::string_view>, N>;

// Returns the name paired with value; a value found in no pair, such as one cast from an
// out-of-range integer, gets the first pair's name instead of failing.
template <typename Enum, std::size_t N>
std::string_view nameOf(const NameTable<Enum, N>& table, Enum value) {
  for (const auto& [candidate, name] : table) {
    if (candidate == value) return name;
  }
  return table[0].second;
}

// Matches names exactly and case-sensitively: with kCurrencies, "EUR" gives Currency::Eur while
// "eur" or " EUR" give std::nullopt.
template <typename Enum, std::size_t N>
std::optional<Enum> valueOf(const NameTable<Enum, N>& table, std::string_view name) {
  for (const auto& [value, candidate] : table) {
    if (candidate == name) return value;
  }
  return std::nullopt;
}

// Each table lists every value of its enum once; the first pair is also nameOf's fallback, so its
// name is what an unlisted value is written as.
constexpr NameTable<ActivityScope, 3> kScopes{{{ActivityScope::Project, "project"},
                                               {ActivityScope::Global, "global"},
                                               {ActivityScope::Mixed, "mixed"}}};
constexpr NameTable<ProjectColor, 8> kColors{{{ProjectColor::Red, "red"},
                                              {ProjectColor::Orange, "orange"},
                                              {ProjectColor::Yellow, "yellow"},
                                              {ProjectColor::Green, "green"},
                                              {ProjectColor::Teal, "teal"},
                                              {ProjectColor::Blue, "blue"},
                                              {ProjectColor::Purple, "purple"},
                                              {ProjectColor::Pink, "pink"}}};
constexpr NameTable<BudgetUnit, 2> kUnits{
    {{BudgetUnit::Hours, "hours"}, {BudgetUnit::Money, "money"}}};
constexpr NameTable<BudgetPeriod, 2> kPeriods{
    {{BudgetPeriod::Total, "total"}, {BudgetPeriod::Monthly, "monthly"}}};
constexpr NameTable<RepeatFreq, 3> kFreqs{{{RepeatFreq::Daily, "daily"},
                                           {RepeatFreq::Weekdays, "weekdays"},
                                           {RepeatFreq::Weekly, "weekly"}}};
constexpr NameTable<RoundingMode, 2> kRounding{
    {{RoundingMode::Nearest, "nearest"}, {RoundingMode::Up, "up"}}};
constexpr NameTable<Currency, 2> kCurrencies{{{Currency::Eur, "EUR"}, {Currency::Usd, "USD"}}};
constexpr NameTable<HeaderClockStyle, 2> kClockStyles{
    {{HeaderClockStyle::Analog, "analog"}, {HeaderClockStyle::Digital, "digital"}}};
constexpr NameTable<TimeInputMode, 2> kInputModes{
    {{TimeInputMode::Select, "select"}, {TimeInputMode::Native, "native"}}};
constexpr NameTable<LiveHelpMode, 2> kHelpModes{
    {{LiveHelpMode::Compact, "compact"}, {LiveHelpMode::Detailed, "detailed"}}};

// Hues in degrees indexed by ProjectColor's underlying value, so they follow the enum's
// declaration order (Red 0 through Pink 330); reordering the enum changes every colour's hue.
constexpr std::array<int, 8> kHues{0, 30, 60, 140, 180, 210, 270, 330};
// Equal to Green's entry, so a project without colour is tinted like a green one.
constexpr int kHueWithoutColor = 140;

}  // namespace

// Every toString returns a view of a string literal held in a constexpr table, so the view stays
// valid for the whole program.
std::string_view toString(ActivityScope value) {
  return nameOf(kScopes, value);
}
std::string_view toString(ProjectColor value) {
  return nameOf(kColors, value);
}
std::string_view toString(BudgetUnit value) {
  return nameOf(kUnits, value);
}
std::string_view toString(BudgetPeriod value) {
  return nameOf(kPeriods, value);
}
std::string_view toString(RepeatFreq value) {
  return nameOf(kFreqs, value);
}
std::string_view toString(RoundingMode value) {
  return nameOf(kRounding, value);
}
std::string_view toString(Currency value) {
  return nameOf(kCurrencies, value);
}
std::string_view toString(HeaderClockStyle value) {
  return nameOf(kClockStyles, value);
}
std::string_view toString(TimeInputMode value) {
  return nameOf(kInputModes, value);
}
std::string_view toString(LiveHelpMode value) {
  return nameOf(kHelpModes, value);
}

// Names are unique within each table, so a name written by toString always parses back to the same
// value.
std::optional<ActivityScope> parseActivityScope(std::string_view name) {
  return valueOf(kScopes, name);
}
std::optional<ProjectColor> parseProjectColor(std::string_view name) {
  return valueOf(kColors, name);
}
std::optional<BudgetUnit> parseBudgetUnit(std::string_view name) {
  return valueOf(kUnits, name);
}
std::optional<BudgetPeriod> parseBudgetPeriod(std::string_view name) {
  return valueOf(kPeriods, name);
}
std::optional<RepeatFreq> parseRepeatFreq(std::string_view name) {
  return valueOf(kFreqs, name);
}
std::optional<RoundingMode> parseRoundingMode(std::string_view name) {
  return valueOf(kRounding, name);
}
std::optional<Currency> parseCurrency(std::string_view name) {
  return valueOf(kCurrencies, name);
}
std::optional<HeaderClockStyle> parseHeaderClockStyle(std::string_view name) {
  return valueOf(kClockStyles, name);
}
std::optional<TimeInputMode> parseTimeInputMode(std::string_view name) {
  return valueOf(kInputModes, name);
}
std::optional<LiveHelpMode> parseLiveHelpMode(std::string_view name) {
  return valueOf(kHelpModes, name);
}

// Relies on color being one of the eight declared values: Teal, for example, has underlying value
// 4 and gets kHues[4], which is 180.
int hueOf(std::optional<ProjectColor> color) {
  if (!color) return kHueWithoutColor;
  return kHues[static_cast<std::size_t>(*color)];
}

}  // namespace tikra::model
