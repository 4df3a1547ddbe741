// The refusals and questions around changing entries, the same wherever entries are listed (a
// project's entries, the timesheet). Each shows its own notice; callers only branch on the
// result.
import { confirmAction } from "../components/confirm.svelte";
import { entriesDelete } from "../bridge/tracking_api";
import { t } from "../i18n";
import { runOperation, showNotice } from "../notices/notices.svelte";
import { ownChange } from "../state/follow_changes";
import { workspace } from "../state/workspace.svelte";
import { entriesChanged } from "./own_changes";

function lockedByInvoice(entry: { invoiced: boolean }): boolean {
  if (entry.invoiced)
    showNotice(t("app.notices.entryLockedByInvoice"), { type: "error" });
  return entry.invoiced;
}

// Invoiced entries are never edited, and no entry while a timer runs.
export function editRefused(
  entry: { invoiced: boolean },
  timerRuns: boolean,
): boolean {
  if (lockedByInvoice(entry)) return true;
  if (timerRuns)
    showNotice(t("app.notices.editingBlockedByTimer"), { type: "error" });
  return timerRuns;
}

// Whether one entry may go: not when invoiced, and only after a yes unless the settings turned
// the question off (confirmEntryDelete).
export async function deleteAgreed(entry: {
  invoiced: boolean;
}): Promise<boolean> {
  if (lockedByInvoice(entry)) return false;
  if (workspace.settings?.confirmEntryDelete === false) return true;
  return confirmAction({
    title: t("entries.deleteTitle"),
    message: t("entries.deleteMessage"),
    confirmLabel: t("entries.delete"),
    tone: "danger",
  });
}

// Deletes the selected entries after a yes; the ids deleted, or null when nothing was.
export async function deleteSelected(ids: string[]): Promise<string[] | null> {
  if (ids.length === 0) return null;
  const confirmed = await confirmAction({
    title: t("entries.batchDeleteTitle"),
    message: t("entries.batchDeleteMessage", { count: ids.length }),
    confirmLabel: t("entries.delete"),
    tone: "danger",
  });
  if (!confirmed) return null;
  const answer = await ownChange(
    () => runOperation(() => entriesDelete(ids)),
    entriesChanged(ids),
  );
  return answer ? answer.deleted : null;
}
