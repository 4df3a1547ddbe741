// What the activities section asks of the host. Every change runs through runOperation, so its
// notice or refusal reaches the user; each function answers whether the change happened.
import {
  activitiesRemoveUnused,
  activityAdd,
  activityDelete,
  activityScopeSet,
  activityUpdate,
  type Activity,
  type ActivityChanges,
  type ActivityScope,
} from "../bridge/masterdata_api";
import { confirmAction } from "../components/confirm.svelte";
import { t } from "../i18n";
import { runOperation } from "../notices/notices.svelte";

async function changed(call: () => Promise<unknown>): Promise<boolean> {
  return (await runOperation(call)) !== undefined;
}

export interface NewActivity {
  projectId?: string;
  name: string;
  billable: boolean;
  hourlyRate?: number;
}

export function addActivity(fields: NewActivity): Promise<boolean> {
  return changed(() => activityAdd(fields));
}

export function updateActivity(
  id: string,
  changes: ActivityChanges,
): Promise<boolean> {
  return changed(() => activityUpdate(id, changes));
}

export function setScope(scope: ActivityScope): Promise<boolean> {
  return changed(() => activityScopeSet(scope));
}

export function removeUnused(): Promise<boolean> {
  return changed(() => activitiesRemoveUnused());
}

// The core archives instead of removing when recorded time uses the activity.
export async function deleteActivity(activity: Activity): Promise<boolean> {
  const confirmed = await confirmAction({
    title: t("activities.deleteTitle"),
    message: t("activities.deleteMessage", { name: activity.name }),
    confirmLabel: t("activities.deleteConfirm"),
    tone: "danger",
  });
  return confirmed && changed(() => activityDelete(activity.id));
}
