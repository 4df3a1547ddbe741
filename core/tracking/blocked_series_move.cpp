/*
 * Turns the move of one occurrence into new fields for the whole repeating area. seriesMoveChanges
 * measures the day offset once and applies it to the first day, to the repeat (through
 * movedRepeat) and to each exception. shifted parses and rewrites every date string, and any date
 * that will not parse or write raises errors.blockedAreaInvalid before anything is returned.
 */
#include "core/tracking/blocked_series_move.h"

#include "core/model/local_date.h"
#include "core/util/user_error.h"

namespace tikra::tracking {
namespace {

std::string shifted(const std::string& date, std::chrono::days by) {
  const auto day = parseDate(date);
  if (!day) throw UserError("errors.blockedAreaInvalid");
  std::string text = dateText(*day + by);
  if (!model::isValidDate(text)) throw UserError("errors.blockedAreaInvalid");
  return text;
}

model::Json movedRepeat(const model::Repeat& repeat, std::chrono::days by) {
  model::Json weekdays = model::Json::array();
  // In C++ the remainder keeps the sign of `by`, so a backward move gives a negative turn, and the
  // +7 brings the weekday back into 0–6. For example, by = −9 days gives turn −2, and weekday 1
  // becomes (1 − 2 + 7) % 7 = 6.
  const auto turn = static_cast<int>(by.count() % 7);
  for (const int weekday : repeat.weekdays) weekdays.push_back((weekday + turn + 7) % 7);
  return {{"freq", std::string(model::toString(repeat.freq))},
          {"weekdays", std::move(weekdays)},
          {"until", repeat.until ? model::Json(shifted(*repeat.until, by)) : model::Json()}};
}

}  // namespace

model::Json seriesMoveChanges(const model::BlockedArea& series, Day date, Ms newStart,
                              const model::Json& durationMs) {
  // Example: the occurrence of the 10th moved to a start on the 12th gives by = 2 days, so a
  // series first held on the 3rd now starts on the 5th.
  const std::chrono::days by = localDayOf(newStart) - date;
  const Day firstDay = localDayOf(series.startTime) + by;
  if (!model::isValidDate(dateText(firstDay))) throw UserError("errors.blockedAreaInvalid");
  model::Json exceptions = model::Json::array();
  for (const auto& exception : series.exceptions) exceptions.push_back(shifted(exception, by));
  // Only the minute of the day is taken from newStart, so the new first start has 0 seconds.
  return {{"startTime", localInstant(firstDay, localMinuteOfDay(newStart))},
          {"durationMs", durationMs},
          {"repeat", movedRepeat(*series.repeat, by)},
          {"exceptions", std::move(exceptions)}};
}

}  // namespace tikra::tracking
