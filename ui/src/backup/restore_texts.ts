// What the restore dialog and its notices say, from what the host reported. Pure, so each rule
// is tested as a table: the warning about the backup's workspace, the confirmation text, the
// closing notice with the skipped records, and a backup's size.
import type { TextParams } from "../i18n";
import type { BackupWorkspace, DroppedCounts } from "./backup_api";

export interface Text {
  key: string;
  params?: TextParams;
}

export interface ActiveWorkspace {
  id: string;
  name: string;
  type: string;
  link?: Record<string, unknown>;
}

function teamOf(link: Record<string, unknown> | undefined): string {
  const team = link?.teamId;
  return typeof team === "string" ? team : "";
}

// None when the backup names no workspace or names this one.
export function workspaceWarning(
  backup: BackupWorkspace | null,
  active: ActiveWorkspace,
): Text | null {
  if (backup === null || typeof backup.id !== "string" || backup.id === "")
    return null;
  const params = {
    name: typeof backup.name === "string" ? backup.name : backup.id,
    active: active.name,
  };
  if (backup.type !== active.type)
    return { key: "backup.restore.otherType", params };
  const theirs = teamOf(backup.link);
  const ours = teamOf(active.link);
  if ((theirs !== "" || ours !== "") && theirs !== ours)
    return { key: "backup.restore.otherTeam", params };
  if (backup.id !== active.id)
    return { key: "backup.restore.otherWorkspace", params };
  return null;
}

// The parts of the confirmation, to be joined with single spaces once translated.
export function restoreMessage(
  warning: Text | null,
  holdsData: boolean,
  folderSet: boolean,
): Text[] {
  const parts: Text[] = [];
  if (warning) parts.push(warning);
  parts.push({ key: "backup.restore.explain" });
  if (holdsData)
    parts.push({
      key: folderSet
        ? "backup.restore.safetyToFolder"
        : "backup.restore.safetyDownload",
    });
  return parts;
}

const DROPPED_KINDS: (keyof DroppedCounts)[] = [
  "customers",
  "projects",
  "activities",
  "entries",
  "invoices",
  "blockedAreas",
];

// "entries: 2, invoices: 1" with the kinds' names translated by `name`.
export function droppedDetails(
  dropped: DroppedCounts,
  name: (kind: keyof DroppedCounts) => string,
): string {
  return DROPPED_KINDS.filter((kind) => dropped[kind] > 0)
    .map((kind) => `${name(kind)}: ${dropped[kind]}`)
    .join(", ");
}

export function restoredNotice(
  droppedTotal: number,
  details: string,
  dataOnly: boolean,
): Text {
  if (droppedTotal > 0)
    return {
      key: "app.notices.backupRestoredDropped",
      params: { count: droppedTotal, details },
    };
  return {
    key: dataOnly
      ? "backup.restore.restoredDataOnly"
      : "backup.restore.restored",
  };
}

const MEGABYTE = 1048576;

// Below a megabyte in whole kilobytes (at least 1), else megabytes with one decimal.
export function sizeText(bytes: number): Text {
  if (bytes < MEGABYTE)
    return {
      key: "backup.history.sizeKb",
      params: { size: Math.max(1, Math.round(bytes / 1024)) },
    };
  return {
    key: "backup.history.sizeMb",
    params: { size: (bytes / MEGABYTE).toFixed(1) },
  };
}
