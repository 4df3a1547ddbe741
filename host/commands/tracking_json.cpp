/*
 * Turns tracking records into the JSON the page receives: optional ids become a string or null,
 * occurrences become flat objects, and activity choices carry a shared flag. areasOfJson pairs
 * with a list of occurrences and answers only the stored areas they refer to.
 */
#include "host/commands/tracking_json.h"

#include <set>
#include <string>

#include "core/model/state_json.h"

namespace tikra::commands {

bridge::Json idOrNull(const std::optional<std::string>& id) {
  return id ? bridge::Json(*id) : bridge::Json();
}

bridge::Json occurrenceJson(const tracking::Occurrence& o) {
  return {{"areaId", o.areaId}, {"date", o.date},   {"start", o.start},  {"end", o.end},
          {"locked", o.locked}, {"label", o.label}, {"series", o.series}};
}

bridge::Json areasOfJson(const model::State& state,
                         const std::vector<tracking::Occurrence>& occurrences) {
  // Each area id is kept once, so an area with many occurrences is written once, and areas follow
  // state.blockedAreas order rather than occurrence order.
  std::set<std::string, std::less<>> used;
  for (const auto& o : occurrences) used.insert(o.areaId);
  bridge::Json areas = bridge::Json::array();
  for (const auto& area : state.blockedAreas) {
    if (used.contains(area.id)) areas.push_back(bridge::Json(model::toJson(area)));
  }
  return areas;
}

bridge::Json activityChoicesJson(const std::vector<tracking::ActivityChoice>& choices) {
  bridge::Json list = bridge::Json::array();
  for (const auto& choice : choices) {
    list.push_back({{"id", choice.activity->id},
                    {"name", choice.activity->name},
                    {"projectName", choice.projectName},
                    {"shared", !choice.activity->projectId},
                    {"archived", choice.activity->archived}});
  }
  return list;
}

}  // namespace tikra::commands
