/*
 * Looks up each project's customer once per state and keeps project and customer by project id,
 * next to an activity index. row() then answers each entry with lookups instead of scans. It fills
 * names, rate and billing figures from those pointers, and falls back to the language's texts for
 * a missing project or activity.
 */
#include "core/tracking/timesheet_row.h"

#include "core/text/text_catalog.h"

namespace tikra::tracking {

TimesheetRows::TimesheetRows(const model::State& state, std::string_view language)
    : projects_(state.projects.size()),
      activities_(state),
      unknownProject_(text::t(language, "common.unknownProject")),
      noActivity_(text::t(language, "common.noActivity")) {
  std::unordered_map<std::string_view, const model::Customer*> customers;
  // A repeated customer id keeps its first customer. A project whose customer id is not among them
  // gets no customer.
  for (const auto& customer : state.customers) customers.try_emplace(customer.id, &customer);
  for (const auto& project : state.projects) {
    const model::Customer* customer = nullptr;
    if (project.customerId) {
      const auto found = customers.find(*project.customerId);
      if (found != customers.end()) customer = found->second;
    }
    // A repeated project id keeps its first project.
    const auto [place, added] = projects_.tryEmplace(project.id);
    if (added) *place = ProjectInfo{&project, customer};
  }
}

TimesheetRows::ProjectInfo TimesheetRows::projectOf(std::string_view id) const {
  const auto* found = projects_.find(id);
  return found ? *found : ProjectInfo{};
}

TimesheetRow TimesheetRows::row(const model::Entry& entry) const {
  const auto [project, customer] = projectOf(entry.projectId);
  TimesheetRow row;
  row.entry = &entry;
  row.project = project;
  row.customer = customer;
  // The index answers an activity only while it still fits the entry's project, so an entry moved
  // to another project loses it here.
  row.activity = activities_.fitting(entry.activityId, entry.projectId);
  row.projectName = project ? std::string_view(project->name) : std::string_view(unknownProject_);
  row.activityName = row.activity ? std::string_view(row.activity->name) : noActivity_;
  row.hourlyRate = project ? project->hourlyRate : 0;
  // Uses the project's rate, not the activity's: 1.5 h at 80 gives 120. It is 0 for an unknown
  // project, since its rate is then 0.
  row.estimatedNetValue = entry.billable ? row.hours() * row.hourlyRate : 0;
  row.hasBillingSetup = entry.billable && row.hourlyRate > 0 && customer != nullptr;
  return row;
}

}  // namespace tikra::tracking
