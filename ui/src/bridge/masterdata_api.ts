// The typed master-data commands: projects, activities, customers, company and settings.
// Changes answer the changed record and the notice the main view shows; refusals reject with
// the core's error value ({error: "errors.*", params, message}).
import { invoke } from "./client";

export interface Notice {
  key: string;
  params: Record<string, unknown>;
}

export type ProjectColor =
  "red" | "orange" | "yellow" | "green" | "teal" | "blue" | "purple" | "pink";

export const projectColors: readonly ProjectColor[] = [
  "red",
  "orange",
  "yellow",
  "green",
  "teal",
  "blue",
  "purple",
  "pink",
];

export interface Budget {
  amount: number;
  unit: "hours" | "money";
  period: "total" | "monthly";
}

// A project as the sidebar lists it.
export interface Project {
  id: string;
  name: string;
  color: ProjectColor | null;
  archived: boolean;
  managed: boolean;
  customerId: string | null;
  defaultActivityId: string | null;
  hourlyRate: number;
  budget: Budget | null;
  totalMs: number;
}

// A project record as the core stores it (answers of changes).
export interface ProjectRecord {
  id: string;
  name: string;
  color: ProjectColor | null;
  defaultActivityId: string | null;
  createdAt: number;
  hourlyRate: number;
  budget: Budget | null;
  customerId: string | null;
  managed?: boolean;
  archived?: boolean;
}

export interface ProjectList {
  selectedProjectId: string | null;
  timerProjectId: string | null;
  projects: Project[];
}

export interface ProjectChanges {
  name?: string;
  color?: ProjectColor | null;
  defaultActivityId?: string | null;
  hourlyRate?: number;
  budget?: Partial<Budget> | null;
  customerId?: string | null;
}

export type ActivityScope = "project" | "global" | "mixed";

export interface Activity {
  id: string;
  projectId: string | null;
  name: string;
  billable: boolean;
  hourlyRate: number | null;
  archived: boolean;
  createdAt: number;
  updatedAt: number | null;
  managed?: boolean;
}

export interface ActivityList {
  activityScope: ActivityScope;
  activities: Activity[];
}

export interface ActivityChanges {
  name?: string;
  billable?: boolean;
  hourlyRate?: number | null;
  archived?: boolean;
}

export interface Customer {
  id: string;
  name: string;
  address: string;
  email: string;
  number: string;
  createdAt: number;
  managed?: boolean;
}

export interface CustomerFields {
  name: string;
  address?: string;
  email?: string;
  number?: string;
}

export interface Company {
  name: string;
  logo: string;
  address: string;
  vatId: string;
  email: string;
  phone: string;
  iban: string;
  bic: string;
  bank: string;
  smallBusiness: boolean;
  vatRate: number;
  invoiceNumberPrefix: string;
  nextInvoiceNumber: number;
  paymentTermDays: number;
  roundingMode: "nearest" | "up";
  invoiceInlineItemLimit: number;
  currency: "EUR" | "USD";
}

export interface LiveHelpSettings {
  enabled: boolean;
  mode: "compact" | "detailed";
  delayMs: number;
  showDisabledHints: boolean;
}

export interface Settings {
  onboardingCompleted: boolean;
  confirmEntryDelete: boolean;
  showCalendarJump: boolean;
  showHeaderClock: boolean;
  headerClockStyle: "analog" | "digital";
  headerActionsCollapsed: boolean;
  collapseRepeatedNotes: boolean;
  timesheetTwoColumns: boolean;
  idleNudgeEnabled: boolean;
  idleNudgeMinutes: number;
  timeInputMode: "select" | "native";
  timePickerMinTime: string;
  timePickerMaxTime: string;
  timePickerMinuteStep: number;
  liveHelp: LiveHelpSettings;
  workdayStartMinutes: number;
  workdayEndMinutes: number;
  backupReminderEnabled: boolean;
  encryptBackups: boolean;
  backupReminderDays: number;
  lastBackupAt: number;
  backupReminderDismissedAt: number;
}

// Settings changes are merged member by member; `liveHelp` is replaced as a whole object.
export type SettingsChanges = Partial<Omit<Settings, "liveHelp">> & {
  liveHelp?: LiveHelpSettings;
};

type WithNotice<Name extends string, T> = { [K in Name]: T } & {
  notice: Notice;
};

// ---- projects -----------------------------------------------------------------------------

export function projectsList(): Promise<ProjectList> {
  return invoke<ProjectList>("projects_list");
}

export function projectAdd(
  name: string,
): Promise<WithNotice<"project", ProjectRecord>> {
  return invoke("project_add", { name });
}

export function projectClone(
  id: string,
): Promise<WithNotice<"project", ProjectRecord>> {
  return invoke("project_clone", { id });
}

export function projectUpdate(
  id: string,
  changes: ProjectChanges,
): Promise<WithNotice<"project", ProjectRecord>> {
  return invoke("project_update", { id, changes });
}

// The index the project landed at (clamped to the list).
export function projectMove(
  id: string,
  index: number,
): Promise<{ index: number }> {
  return invoke("project_move", { id, index });
}

export function projectSelect(
  id: string,
): Promise<{ selectedProjectId: string | null }> {
  return invoke("project_select", { id });
}

export function projectDelete(
  id: string,
): Promise<WithNotice<"project", ProjectRecord>> {
  return invoke("project_delete", { id });
}

// ---- activities ---------------------------------------------------------------------------

// Without a project: every activity. Sorted active first, then by name in the interface language.
export function activitiesList(
  options: { projectId?: string; includeArchived?: boolean } = {},
): Promise<ActivityList> {
  return invoke<ActivityList>("activities_list", { ...options });
}

export function activityAdd(fields: {
  projectId?: string;
  name: string;
  billable?: boolean;
  hourlyRate?: number;
}): Promise<WithNotice<"activity", Activity>> {
  return invoke("activity_add", { ...fields });
}

export function activityUpdate(
  id: string,
  changes: ActivityChanges,
): Promise<WithNotice<"activity", Activity>> {
  return invoke("activity_update", { id, changes });
}

export function activityArchive(
  id: string,
): Promise<WithNotice<"activity", Activity>> {
  return invoke("activity_archive", { id });
}

// A used activity is archived instead of removed; `archived` says which happened.
export function activityDelete(
  id: string,
): Promise<WithNotice<"activity", Activity> & { archived: boolean }> {
  return invoke("activity_delete", { id });
}

export function activitiesRemoveUnused(): Promise<{
  count: number;
  notice: Notice;
}> {
  return invoke("activities_remove_unused");
}

export function activityScopeSet(
  scope: ActivityScope,
): Promise<{ activityScope: ActivityScope; notice: Notice }> {
  return invoke("activity_scope_set", { scope });
}

// ---- customers ----------------------------------------------------------------------------

export function customersList(): Promise<Customer[]> {
  return invoke<Customer[]>("customers_list");
}

export function customerAdd(
  fields: CustomerFields,
): Promise<WithNotice<"customer", Customer>> {
  return invoke("customer_add", { ...fields });
}

export function customerUpdate(
  id: string,
  changes: Partial<CustomerFields>,
): Promise<WithNotice<"customer", Customer>> {
  return invoke("customer_update", { id, changes });
}

export function customerDelete(
  id: string,
): Promise<WithNotice<"customer", Customer>> {
  return invoke("customer_delete", { id });
}

// ---- company and settings -----------------------------------------------------------------

export function companyGet(): Promise<Company> {
  return invoke<Company>("company_get");
}

export function companySave(
  changes: Partial<Company>,
): Promise<WithNotice<"company", Company>> {
  return invoke("company_save", { changes });
}

export function settingsGet(): Promise<Settings> {
  return invoke<Settings>("settings_get");
}

export function settingsSave(
  changes: SettingsChanges,
): Promise<WithNotice<"settings", Settings>> {
  return invoke("settings_save", { changes });
}
