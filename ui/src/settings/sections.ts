// The settings sections this program brings. A later area adds its section here with one
// registration; plugins register theirs through `registerSettingsSection` with `plugin: true`.
import ActivitiesSection from "../activities/ActivitiesSection.svelte";
import BackupSection from "../backup/BackupSection.svelte";
import CustomersSection from "../customers/CustomersSection.svelte";
import type { ViewId } from "../shell/views.svelte";
import { registerSettingsSection, type SettingsField } from "./registry.svelte";
import CompanySection from "./sections/CompanySection.svelte";
import GeneralSection from "./sections/GeneralSection.svelte";
import InvoiceSection from "./sections/InvoiceSection.svelte";
import SecuritySection from "./sections/SecuritySection.svelte";
import TaxSection from "./sections/TaxSection.svelte";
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

// Fields with a label and, where listed in `hinted`, a hint, under settings.<section>.<field>.
function labelled(
  section: string,
  ids: string[],
  hinted: string[] = [],
): SettingsField[] {
  return ids.map((id) => ({
    id,
    labelKey: `settings.${section}.${id}.label`,
    hintKey: hinted.includes(id) ? `settings.${section}.${id}.hint` : undefined,
  }));
}

registerSettingsSection({
  id: "company",
  labelKey: "settings.sections.company",
  keywordsKey: "settings.keywords.company",
  fields: labelled(
    "company",
    ["name", "email", "address", "phone", "logo"],
    ["logo"],
  ),
  component: CompanySection,
  feature: "invoicing",
});

registerSettingsSection({
  id: "tax",
  labelKey: "settings.sections.tax",
  keywordsKey: "settings.keywords.tax",
  fields: labelled(
    "tax",
    ["vatId", "smallBusiness", "vatRate"],
    ["smallBusiness", "vatRate"],
  ),
  component: TaxSection,
  feature: "invoicing",
});

registerSettingsSection({
  id: "invoice",
  labelKey: "settings.sections.invoice",
  keywordsKey: "settings.keywords.invoice",
  fields: labelled(
    "invoice",
    [
      "bank",
      "iban",
      "bic",
      "prefix",
      "nextNumber",
      "paymentTerm",
      "currency",
      "rounding",
      "inlineLimit",
    ],
    ["currency", "inlineLimit"],
  ),
  component: InvoiceSection,
  feature: "invoicing",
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

registerSettingsSection({
  id: "backup",
  labelKey: "settings.sections.backup",
  keywordsKey: "settings.keywords.backup",
  fields: [],
  component: BackupSection,
});
