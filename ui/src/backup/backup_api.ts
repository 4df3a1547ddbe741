// The host's backup commands: the backup folder (save, list, read, delete) and making and
// restoring backups of the page's workspace.
import type { DownloadAnswer } from "../bridge/api";
import { invoke } from "../bridge/client";
import type { Args } from "../bridge/messages";

export type Invoke = <T>(command: string, args?: Args) => Promise<T>;

export interface FolderBackup {
  name: string;
  size: number;
  modifiedMs: number;
  safety: boolean;
  exportedAt: string | null;
  encrypted: boolean;
  workspaceId: string | null;
  workspaceName: string | null;
  readable: boolean;
}

export interface BackupWorkspace {
  id: string;
  name?: unknown;
  type?: unknown;
  link?: Record<string, unknown>;
}

// Which backup: a text the user chose, or a file in the backup folder.
export type BackupSource =
  { text: string } | { folder: string; fileName: string };

export interface BackupInspection {
  // An encrypted backup that neither the password given nor the current key opens; the other
  // members then say nothing about it.
  needsPassword: boolean;
  problem: string | null;
  workspace: BackupWorkspace | null;
  holdsData: boolean;
}

export type RestoreMode = "everything" | "dataOnly";

export interface DroppedCounts {
  customers: number;
  projects: number;
  activities: number;
  entries: number;
  invoices: number;
  blockedAreas: number;
}

export interface RestoreAnswer {
  dropped: DroppedCounts;
  droppedTotal: number;
  preferences: { locale?: unknown; theme?: unknown } | null;
  safety: ({ fileName: string } | DownloadAnswer) | null;
}

export const defaultInvoke: Invoke = (command, args) => invoke(command, args);

export function backupDownload(
  call: Invoke = defaultInvoke,
): Promise<DownloadAnswer & { encrypted: boolean }> {
  return call("backup_download");
}

export function backupStore(
  folder: string,
  call: Invoke = defaultInvoke,
): Promise<{ fileName: string; encrypted: boolean }> {
  return call("backup_store", { folder });
}

// `password` opens an encrypted backup the current key does not.
export function backupInspect(
  source: BackupSource,
  password?: string,
  call: Invoke = defaultInvoke,
): Promise<BackupInspection> {
  return call("backup_inspect", { ...source, ...withPassword(password) });
}

export function backupRestore(
  source: BackupSource,
  mode: RestoreMode,
  password?: string,
  call: Invoke = defaultInvoke,
): Promise<RestoreAnswer> {
  return call("backup_restore", { ...source, mode, ...withPassword(password) });
}

function withPassword(password: string | undefined) {
  return password === undefined ? {} : { password };
}

export function backupReminder(
  call: Invoke = defaultInvoke,
): Promise<{ status: "disabled" | "due" | "current" }> {
  return call("backup_reminder");
}
