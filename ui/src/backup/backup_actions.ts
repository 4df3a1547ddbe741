// The backup actions the settings, the history view and the welcome wizard share: downloading a
// backup, storing one in the backup folder, and restoring one (from a chosen file or from the
// folder) after the user confirmed what will happen. Each ends in one notice.
import { workspaceActive } from "../bridge/api";
import { chooseAction } from "../components/confirm.svelte";
import { t } from "../i18n";
import { failureText, showNotice } from "../notices/notices.svelte";
import { applyPreferences } from "../prefs/preferences";
import { saveToDownloads } from "../storage/downloads";
import {
  backupDownload,
  backupInspect,
  backupRestore,
  backupStore,
  type BackupInspection,
  type BackupSource,
  type RestoreAnswer,
} from "./backup_api";
import { askBackupPassword } from "./password_prompt.svelte";
import { folderErrorOf, readBackupFolder } from "./backup_folder";
import {
  droppedDetails,
  restoredNotice,
  restoreMessage,
  workspaceWarning,
} from "./restore_texts";

// The one size limit of a backup, also for files chosen to restore.
export const BACKUP_SIZE_LIMIT = 67108864;
export const BACKUP_SIZE_LIMIT_MB = 64;

const DOWNLOAD_TEXTS = {
  saved: "backup.downloadSaved",
  noFolder: "backup.downloadNoFolder",
  failed: "backup.downloadFailed",
};

export async function downloadBackup(): Promise<boolean> {
  const note = await saveToDownloads(backupDownload, DOWNLOAD_TEXTS);
  showNotice(note.text, { type: note.problem ? "error" : "success" });
  return !note.problem;
}

export function folderFailureText(error: unknown): string {
  const code = folderErrorOf(error).code;
  if (code === "folderMissing") return t("backup.folderMissing");
  if (code === "tooLarge") return t("backup.folderTooLarge");
  return t("backup.folderFailed");
}

export async function backUpToFolder(folder: string): Promise<boolean> {
  try {
    const stored = await backupStore(folder);
    showNotice(
      t(stored.encrypted ? "backup.storedEncrypted" : "backup.stored"),
    );
    return true;
  } catch (error) {
    // A refusal of the core (the backup could not be made) brings its own text.
    const message = (error as { message?: unknown } | null)?.message;
    showNotice(
      typeof message === "string" ? message : folderFailureText(error),
      { type: "error" },
    );
    return false;
  }
}

// The text of a file the user chose, or null (with a notice) when it is too large or unreadable.
export async function readChosenFile(file: File): Promise<string | null> {
  if (file.size > BACKUP_SIZE_LIMIT) {
    showNotice(t("errors.importFileTooLarge", { max: BACKUP_SIZE_LIMIT_MB }), {
      type: "error",
    });
    return null;
  }
  try {
    return await file.text();
  } catch {
    showNotice(t("errors.backupReadFailed"), { type: "error" });
    return null;
  }
}

async function finishRestore(answer: RestoreAnswer, dataOnly: boolean) {
  const safety = answer.safety;
  // In the window the host saved the safety backup itself; a browser still has to take it.
  if (safety !== null && "contentBase64" in safety)
    await saveToDownloads(() => Promise.resolve(safety), DOWNLOAD_TEXTS);
  if (!dataOnly) await applyPreferences(answer.preferences);
  const details = droppedDetails(answer.dropped, (kind) =>
    t(`app.notices.droppedKinds.${kind}`),
  );
  const notice = restoredNotice(answer.droppedTotal, details, dataOnly);
  showNotice(t(notice.key, notice.params));
}

interface Opened {
  inspection: BackupInspection;
  password?: string;
}

// An encrypted backup the current key does not open asks for the password until one fits or
// the user cancels (null, silently).
async function openBackup(source: BackupSource): Promise<Opened | null> {
  const inspection = await backupInspect(source);
  if (!inspection.needsPassword) return { inspection };
  let opened: Opened | null = null;
  const password = await askBackupPassword(async (candidate) => {
    const again = await backupInspect(source, candidate);
    if (again.needsPassword) return false;
    opened = { inspection: again, password: candidate };
    return true;
  });
  return password === null ? null : opened;
}

// Asks, then restores; resolves true once restored. Every refusal ends in a notice.
export async function restoreFrom(source: BackupSource): Promise<boolean> {
  let opened;
  let active;
  try {
    [opened, active] = await Promise.all([
      openBackup(source),
      workspaceActive(),
    ]);
  } catch (error) {
    showNotice(failureText(error), { type: "error" });
    return false;
  }
  if (opened === null) return false;
  const { inspection, password } = opened;
  if (inspection.problem) {
    showNotice(t(`errors.${inspection.problem}`), { type: "error" });
    return false;
  }
  const folderSet = (await readBackupFolder()) !== null;
  const warning = workspaceWarning(inspection.workspace, active);
  const message = restoreMessage(warning, inspection.holdsData, folderSet)
    .map((part) => t(part.key, part.params))
    .join(" ");
  const choice = await chooseAction({
    title: t("backup.restore.title"),
    message,
    confirmLabel: t("backup.restore.everything"),
    alternativeLabel: t("backup.restore.dataOnly"),
    tone: "danger",
  });
  if (choice === "cancel") return false;
  const dataOnly = choice === "alternative";
  try {
    const answer = await backupRestore(
      source,
      dataOnly ? "dataOnly" : "everything",
      password,
    );
    await finishRestore(answer, dataOnly);
    return true;
  } catch (error) {
    showNotice(failureText(error), { type: "error" });
    return false;
  }
}
