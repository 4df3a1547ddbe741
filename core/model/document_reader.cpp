// Stored documents list projects and activities before their entries, so each entry can be
// checked and kept the moment it is parsed. Customers come later, but they never decide whether
// a project is kept (only whether its `customerId` stays), so the projects and activities
// normalised here for the entries' sake keep exactly the ids the whole normalisation keeps.
#include <algorithm>

#include "core/model/normalize_parts.h"

namespace tikra::model {
namespace {

class EntryTaker final : public ElementStream {
 public:
  bool wants(std::string_view name, std::span<const Member> before) override {
    if (name != "projects" && name != "activities" && name != "entries") return false;
    // A repeated member replaces the first; entries checked against the first would be wrong.
    if (started_) {
      repeated_ = true;
      return false;
    }
    if (name != "entries" || lastOf(before, "entries") != nullptr) return false;
    const Json* projects = lastOf(before, "projects");
    const Json* activities = lastOf(before, "activities");
    if (projects == nullptr || activities == nullptr) return false;
    prepare(*projects, *activities);
    started_ = true;
    return true;
  }

  void element(Json&& record) override {
    if (auto entry = detail::takeEntry(record, projectIds_, activityIndex_)) {
      taken_.kept.push_back(std::move(*entry));
    } else {
      ++taken_.dropped;
    }
  }

  // Null when the text must be read as a whole instead.
  std::optional<TakenEntries> take() {
    if (repeated_) return std::nullopt;
    return std::move(taken_);
  }

 private:
  static const Json* lastOf(std::span<const Member> members, std::string_view name) {
    const auto found = std::find_if(members.rbegin(), members.rend(),
                                    [&](const Member& member) { return member.first == name; });
    return found == members.rend() ? nullptr : &found->second;
  }

  // The creation time and default names given here never reach the result: only which records
  // are kept, and an activity's project, decide over entries.
  void prepare(const Json& projects, const Json& activities) {
    const DefaultNames names;
    if (projects.is_array()) {
      for (const auto& record : projects) {
        if (auto project = detail::takeProject(record, {}, 0, names)) {
          projects_.push_back(std::move(*project));
        }
      }
    }
    for (const auto& project : projects_) projectIds_.insert(project.id);
    if (activities.is_array()) {
      for (const auto& record : activities) {
        if (auto activity = detail::takeActivity(record, projectIds_, 0, names)) {
          activities_.push_back(std::move(*activity));
        }
      }
    }
    // The first activity with an id wins, as in the whole normalisation.
    for (const auto& activity : activities_) activityIndex_.emplace(activity.id, &activity);
  }

  bool started_ = false;
  bool repeated_ = false;
  std::vector<Project> projects_;
  std::vector<Activity> activities_;
  detail::IdSet projectIds_;
  detail::ActivityIndex activityIndex_;
  TakenEntries taken_;
};

}  // namespace

ParsedDocument parseDocument(std::string_view text) {
  EntryTaker taker;
  Json value = parseOrdered(text, &taker);
  if (auto entries = taker.take()) return {std::move(value), std::move(entries)};
  return {parseOrdered(text), std::nullopt};
}

ParsedDocument parseDocument(TextSource& text) {
  EntryTaker taker;
  Json value = parseOrdered(text, &taker);
  if (auto entries = taker.take()) return {std::move(value), std::move(entries)};
  text.rewind();
  return {parseOrdered(text), std::nullopt};
}

}  // namespace tikra::model
