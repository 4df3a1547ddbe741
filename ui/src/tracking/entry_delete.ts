// Whether to go on with deleting a time entry: asked first unless the settings turned the
// question off.
import { confirmAction } from "../components/confirm.svelte";
import { t } from "../i18n";
import { workspace } from "../state/workspace.svelte";

export async function entryDeletionConfirmed(): Promise<boolean> {
  if (workspace.settings?.confirmEntryDelete === false) return true;
  return confirmAction({
    title: t("entries.deleteTitle"),
    message: t("entries.deleteMessage"),
    confirmLabel: t("entries.delete"),
    tone: "danger",
  });
}
