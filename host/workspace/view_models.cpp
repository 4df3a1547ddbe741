/*
 * Turns workspace records and types into the JSON answers the page receives, asking the workspace
 * rules about each capability name and feature area listed here.
 */
#include "host/workspace/view_models.h"

#include <array>
#include <string_view>

#include "core/workspace/capabilities.h"

namespace tikra::host {
namespace {

// Only names listed here reach the page; a capability missing from this list is never reported.
constexpr std::array<std::string_view, 8> kCapabilityNames = {
    "timeTracking", "ownMasterData", "company",     "tax",
    "invoicing",    "teamCatalog",   "teamReports", "reportInbox"};
constexpr std::array<std::string_view, 6> kFeatureAreas = {"tracking",  "company",   "tax",
                                                           "invoicing", "customers", "activities"};

}  // namespace

bridge::Json workspaceView(const workspace::WorkspaceRecord& record) {
  // The registry's own JSON form, so the page sees exactly the stored members.
  return bridge::Json::parse(workspace::toJson(record).dump());
}

// Example: a type allowing only tracking gives {"features": {"tracking": true, "company": false,
// …}} with all eight capabilities present.
bridge::Json capabilitiesView(workspace::WorkspaceType type) {
  bridge::Json capabilities = bridge::Json::object();
  for (const auto name : kCapabilityNames)
    capabilities[std::string(name)] = workspace::hasCapability(type, name);
  bridge::Json features = bridge::Json::object();
  for (const auto area : kFeatureAreas)
    features[std::string(area)] = workspace::isFeatureAllowed(type, area);
  return {{"capabilities", capabilities}, {"features", features}};
}

}  // namespace tikra::host
