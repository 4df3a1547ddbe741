// The timesheet row: one entry read together with its project, customer and activity, with the
// names and figures every list of entries across projects shows. The timesheet, its export,
// statistics and invoicing read entries through it, so they all name and price an entry alike.
//   projectName   the project's name, or the text of common.unknownProject
//   customer      the project's customer, or none
//   activity      the entry's activity while it still fits the entry's project, else none, and
//                 activityName is then the text of common.noActivity
//   hourlyRate    the project's rate (0 without one)
//   estimatedNetValue  hours × the project's rate for billable entries, else 0
//   hasBillingSetup    billable, a project rate above 0 and a customer
// Rows point into the state and into the TimesheetRows that made them; both must outlive them
// unchanged.
#pragma once

#include <string>
#include <string_view>

#include "core/model/state.h"
#include "core/tracking/activity_index.h"
#include "core/util/flat_map.h"

namespace tikra::tracking {

inline constexpr double kMsPerHour = 3600000;

struct TimesheetRow {
  const model::Entry* entry = nullptr;
  const model::Project* project = nullptr;
  const model::Customer* customer = nullptr;
  const model::Activity* activity = nullptr;
  std::string_view projectName;
  std::string_view activityName;
  double hourlyRate = 0;
  double estimatedNetValue = 0;
  bool hasBillingSetup = false;

  double hours() const { return static_cast<double>(entry->durationMs) / kMsPerHour; }
  std::string_view customerName() const {
    return customer ? std::string_view(customer->name) : std::string_view();
  }
};

// Makes rows of one state, looking projects, customers and activities up by id once each.
// `language` names what is missing (common.unknownProject, common.noActivity).
class TimesheetRows {
 public:
  TimesheetRows(const model::State& state, std::string_view language);

  TimesheetRow row(const model::Entry& entry) const;

 private:
  struct ProjectInfo {
    const model::Project* project = nullptr;
    const model::Customer* customer = nullptr;
  };

  ProjectInfo projectOf(std::string_view id) const;

  FlatMap<std::string_view, ProjectInfo, IdHash> projects_;
  ActivityIndex activities_;
  std::string unknownProject_;
  std::string noActivity_;
};

}  // namespace tikra::tracking
