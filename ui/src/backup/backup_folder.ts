// The backup folder, as the page sees it: the folder setting (per device, for all workspaces),
// the native folder picker, and the folder commands with their errors as BackupFolderError.
// A rejection is taken as its code when it is a string, else its `error`, else its `code`;
// codes outside the list below become `failed`.
import { prefsRemove } from "../bridge/api";
import { isDesktop } from "../bridge/client";
import { errorCode } from "../bridge/errors";
import { readPreference, writePreference } from "../prefs/storage";
import { defaultInvoke, type FolderBackup, type Invoke } from "./backup_api";

export const BACKUP_FOLDER_KEY = "tikranext.backupFolder";

export const FOLDER_CODES = [
  "desktopOnly",
  "folderInvalid",
  "folderMissing",
  "nameInvalid",
  "tooLarge",
  "exists",
  "notFound",
  "readFailed",
  "writeFailed",
  "deleteFailed",
  "failed",
] as const;
export type FolderCode = (typeof FOLDER_CODES)[number];

export class BackupFolderError extends Error {
  readonly code: FolderCode;
  constructor(code: FolderCode) {
    super(`Backup folder: ${code}`);
    this.code = code;
  }
}

export function folderErrorOf(error: unknown): BackupFolderError {
  if (error instanceof BackupFolderError) return error;
  return new BackupFolderError(errorCode(error, FOLDER_CODES, "failed"));
}

async function folderCall<T>(
  call: Invoke,
  command: string,
  args: Record<string, unknown>,
): Promise<T> {
  if (call === defaultInvoke && !isDesktop())
    throw new BackupFolderError("desktopOnly");
  try {
    return await call<T>(command, args);
  } catch (error) {
    throw folderErrorOf(error);
  }
}

// The folder setting; one that cannot be read counts as none.
export async function readBackupFolder(): Promise<string | null> {
  try {
    const folder = await readPreference(BACKUP_FOLDER_KEY);
    return folder ? folder : null;
  } catch {
    return null;
  }
}

// An empty path removes the setting.
export async function writeBackupFolder(path: string): Promise<void> {
  if (path === "") await prefsRemove(BACKUP_FOLDER_KEY);
  else await writePreference(BACKUP_FOLDER_KEY, path);
}

const WORKSPACE_IN_NAME = /-(ws_[A-Za-z0-9_]+)(?:-\d+)?\.(?:enc|plain)\.json$/;

export function workspaceIdFromFileName(name: string): string | null {
  return WORKSPACE_IN_NAME.exec(name)?.[1] ?? null;
}

export interface ListedBackup extends FolderBackup {
  time: number;
}

function timeOf(backup: FolderBackup): number {
  const exported =
    backup.exportedAt === null ? NaN : Date.parse(backup.exportedAt);
  if (Number.isFinite(exported)) return exported;
  return Number.isFinite(backup.modifiedMs) ? backup.modifiedMs : 0;
}

// Newest first by the time the backup was made, else by when the file was written. The sort
// is stable, so the host's order decides between equal times.
export function describeListed(list: unknown): ListedBackup[] {
  if (!Array.isArray(list)) return [];
  return (list as FolderBackup[])
    .map((backup) => ({
      ...backup,
      time: timeOf(backup),
      workspaceId: backup.workspaceId ?? workspaceIdFromFileName(backup.name),
    }))
    .sort((a, b) => b.time - a.time);
}

export async function listFolderBackups(
  folder: string,
  call: Invoke = defaultInvoke,
): Promise<ListedBackup[]> {
  return describeListed(await folderCall(call, "backup_list", { folder }));
}

export async function deleteFolderBackup(
  folder: string,
  name: string,
  call: Invoke = defaultInvoke,
): Promise<void> {
  await folderCall(call, "backup_delete", { folder, fileName: name });
}

// The native picker (window only); null when the user cancels.
export async function pickBackupFolder(
  title: string,
  call: Invoke = defaultInvoke,
): Promise<string | null> {
  const chosen = await folderCall<unknown>(call, "dialog_open", {
    directory: true,
    multiple: false,
    title,
  });
  return typeof chosen === "string" && chosen !== "" ? chosen : null;
}
