// The closed value sets of the state document and their stored names.
// Stored documents name these values as strings; `parse*` answers std::nullopt for anything
// else, so each caller applies its own default (normalisation never guesses between values).
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tikra::model {

enum class ActivityScope { Project, Global, Mixed };
enum class ProjectColor { Red, Orange, Yellow, Green, Teal, Blue, Purple, Pink };
enum class BudgetUnit { Hours, Money };
enum class BudgetPeriod { Total, Monthly };
enum class RepeatFreq { Daily, Weekdays, Weekly };
enum class RoundingMode { Nearest, Up };
enum class Currency { Eur, Usd };
enum class HeaderClockStyle { Analog, Digital };
enum class TimeInputMode { Select, Native };
enum class LiveHelpMode { Compact, Detailed };

// The minute intervals the time lists offer (settings `timePickerMinuteStep`).
inline constexpr std::array<int, 5> kTimePickerMinuteSteps{1, 5, 10, 15, 30};

std::string_view toString(ActivityScope value);
std::string_view toString(ProjectColor value);
std::string_view toString(BudgetUnit value);
std::string_view toString(BudgetPeriod value);
std::string_view toString(RepeatFreq value);
std::string_view toString(RoundingMode value);
std::string_view toString(Currency value);
std::string_view toString(HeaderClockStyle value);
std::string_view toString(TimeInputMode value);
std::string_view toString(LiveHelpMode value);

std::optional<ActivityScope> parseActivityScope(std::string_view name);
std::optional<ProjectColor> parseProjectColor(std::string_view name);
std::optional<BudgetUnit> parseBudgetUnit(std::string_view name);
std::optional<BudgetPeriod> parseBudgetPeriod(std::string_view name);
std::optional<RepeatFreq> parseRepeatFreq(std::string_view name);
std::optional<RoundingMode> parseRoundingMode(std::string_view name);
std::optional<Currency> parseCurrency(std::string_view name);
std::optional<HeaderClockStyle> parseHeaderClockStyle(std::string_view name);
std::optional<TimeInputMode> parseTimeInputMode(std::string_view name);
std::optional<LiveHelpMode> parseLiveHelpMode(std::string_view name);

// Hue in degrees for charts and calendar tints; a project without colour is drawn with 140.
int hueOf(std::optional<ProjectColor> color);

}  // namespace tikra::model
