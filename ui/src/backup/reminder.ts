// The start-up notice asking for a backup, once per page when the core says one is due. Its
// action opens the backup settings.
import { t } from "../i18n";
import { showNotice } from "../notices/notices.svelte";
import { openSettings } from "../settings/open.svelte";
import { backupReminder } from "./backup_api";

let asked = false;

export async function remindOfBackup(): Promise<void> {
  if (asked) return;
  asked = true;
  try {
    const { status } = await backupReminder();
    if (status !== "due") return;
    showNotice(t("app.notices.backupReminder"), {
      type: "info",
      action: {
        label: t("settings.sections.backup"),
        handler: () => openSettings({ section: "backup" }),
      },
    });
  } catch (error) {
    console.warn("The backup reminder could not be checked:", error);
  }
}
