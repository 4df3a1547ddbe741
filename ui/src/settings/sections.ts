// The settings sections this program brings. A later area adds its section here with one
// registration; plugins register theirs through `registerSettingsSection` with `plugin: true`.
import ActivitiesSection from "../activities/ActivitiesSection.svelte";
import CustomersSection from "../customers/CustomersSection.svelte";
import type { ViewId } from "../shell/views.svelte";
import { registerSettingsSection, type SettingsField } from "./registry.svelte";
import GeneralSection from "./sections/GeneralSection.svelte";
import SecuritySection from "./sections/SecuritySection.svelte";
import TimeTrackingSection from "./sections/TimeTrackingSection.svelte";

// Fields whose texts live under settings.<section>.<field>.label / .hint, optionally only for
// one view.
function fields(
  section: string,
  ids: string[],
  view?: ViewId,
): SettingsField[] {
  return ids.map((id) => ({
    id,
    labelKey: `settings.${section}.${id}.label`,
    hintKey: `settings.${section}.${id}.hint`,
    view,
  }));
}

// The activity mode is named as in the Activities section, so both say the same.
const activityMode: SettingsField = {
  id: "activityMode",
  labelKey: "activities.scope.label",
  hintKey: "settings.timeTracking.activityMode.hint",
};

registerSettingsSection({
  id: "general",
  labelKey: "settings.sections.general",
  keywordsKey: "settings.keywords.general",
  fields: fields("general", [
    "language",
    "darkMode",
    "headerClock",
    "clockStyle",
    "liveHelp",
  ]),
  component: GeneralSection,
});

registerSettingsSection({
  id: "timeTracking",
  labelKey: "settings.sections.timeTracking",
  keywordsKey: "settings.keywords.timeTracking",
  fields: [
    activityMode,
    ...fields("timeTracking", [
      "timeInput",
      "earliestTime",
      "latestTime",
      "minuteStep",
      "idleReminder",
      "idleMinutes",
    ]),
    ...fields("timeTracking", ["twoColumns"], "timesheet"),
    ...fields("timeTracking", ["collapseNotes"]),
    ...fields("timeTracking", ["calendarJump"], "calendar"),
    ...fields("timeTracking", ["confirmDelete"]),
  ],
  component: TimeTrackingSection,
  feature: "tracking",
});

registerSettingsSection({
  id: "customers",
  labelKey: "settings.sections.customers",
  keywordsKey: "settings.keywords.customers",
  fields: [
    { id: "name", labelKey: "customers.name" },
    { id: "address", labelKey: "customers.address" },
    { id: "email", labelKey: "customers.email" },
    { id: "number", labelKey: "customers.number" },
  ],
  component: CustomersSection,
  feature: "customers",
});

registerSettingsSection({
  id: "activities",
  labelKey: "settings.sections.activities",
  keywordsKey: "settings.keywords.activities",
  fields: [
    { id: "scope", labelKey: "activities.scope.label" },
    { id: "name", labelKey: "activities.name" },
    { id: "billable", labelKey: "activities.billable" },
    {
      id: "rate",
      labelKey: "activities.hourlyRate",
      hintKey: "activities.hourlyRateHint",
    },
    {
      id: "removeUnused",
      labelKey: "activities.removeUnused",
      hintKey: "activities.removeUnusedHint",
    },
  ],
  component: ActivitiesSection,
  feature: "activities",
});

registerSettingsSection({
  id: "security",
  labelKey: "settings.sections.security",
  keywordsKey: "settings.keywords.security",
  fields: [
    { id: "current", labelKey: "settings.security.current" },
    { id: "password", labelKey: "settings.security.password" },
    { id: "repeat", labelKey: "settings.security.repeat" },
    { id: "encrypt", labelKey: "settings.security.encrypt" },
  ],
  component: SecuritySection,
});
