// The typed commands of the host. Views call these, never `invoke` with a bare name.
import { invoke } from "./client";

export interface AppInfo {
  name: string;
  version: string;
  applicationId: string;
  mode: "window" | "serve";
}

export function appInfo(): Promise<AppInfo> {
  return invoke<AppInfo>("app_info");
}

export function windowIsFullscreen(): Promise<boolean> {
  return invoke<boolean>("window_is_fullscreen");
}

export function windowSetFullscreen(fullscreen: boolean): Promise<null> {
  return invoke<null>("window_set_fullscreen", { fullscreen });
}

export function windowClose(): Promise<null> {
  return invoke<null>("window_close");
}

// The native folder picker: the chosen folder's path, or null when the user cancels.
export function pickFolder(title: string): Promise<string | null> {
  return invoke<string | null>("dialog_open", {
    directory: true,
    multiple: false,
    title,
  });
}

// ---- storage and workspaces --------------------------------------------------------------

export type WorkspaceType = "self_managed" | "team_member" | "team_manager";

export interface WorkspaceRecord {
  id: string;
  type: WorkspaceType;
  name: string;
  link?: Record<string, string>;
  recordId: string;
  createdAt: number;
  updatedAt: number;
  status: "active" | "archived";
}

// What the active workspace's type allows: every capability and every feature area.
export interface WorkspaceCapabilities {
  capabilities: Record<string, boolean>;
  features: Record<string, boolean>;
}

export interface StorageEstimate {
  usage: number;
  quota: number;
}

// How many records of each collection loading left out.
export interface DroppedCounts {
  customers: number;
  projects: number;
  activities: number;
  entries: number;
  invoices: number;
  blockedAreas: number;
}

// What the stored document lost when it was loaded; its original was set aside.
export interface LoadDamage {
  dropped: DroppedCounts;
  // Collections that held something other than a list: lost without a count.
  unreadable: (keyof DroppedCounts)[];
  // The stored value was no document at all: the workspace opened empty.
  replaced: boolean;
  // The stored revision was damaged (nothing of the content was lost for it).
  revision: boolean;
}

export interface StorageStart {
  mode: "database" | "limited";
  degraded: boolean;
  migrated: boolean;
  revision: number;
  estimate: StorageEstimate | null;
  damage: LoadDamage | null;
  workspace: WorkspaceRecord;
  capabilities: WorkspaceCapabilities;
}

export interface StorageStatus {
  mode: "uninitialized" | "database" | "limited";
  degraded: boolean;
  estimate: StorageEstimate | null;
  revision: number;
  persistFailed: boolean;
}

export interface StateSummary {
  workspace: { id: string; name: string; type: WorkspaceType };
  counts: {
    projects: number;
    entries: number;
    customers: number;
    invoices: number;
  };
  onboardingCompleted: boolean;
  degraded: boolean;
  persistFailed: boolean;
}

// The payload of the `state-changed` event: sent as soon as a change is made (or another
// window's is taken), with the revision it is to be stored as. `changed` names the top-level
// members that changed (empty: anything); `ids` names, for a member listed there, the records
// that changed (a member in `changed` but not in `ids`: any of its records).
export interface StateChanged {
  workspaceId: string;
  revision: number;
  changed: string[];
  ids?: Record<string, string[]>;
}

// The payload of the `persisted` event: a write landed (or failed; `revision` is then the last
// one stored).
export interface Persisted {
  workspaceId: string;
  revision: number;
  persistFailed: boolean;
}

// The payload of the `notice` event.
export interface HostNotice {
  type: "error";
  message: string;
}

export interface CreateWorkspaceRequest {
  type: WorkspaceType;
  name: string;
  seed?: Record<string, unknown>;
  link?: Record<string, string>;
}

// Opens this page's store. Rejects with the start-up error values ({error: "storage-corrupt",
// key, message}, {error: "storage-incompatible", code, message}, {error: "storage-encrypted"},
// {error: "storage-unavailable", message}).
export function storageInitialize(
  forceLimitedMode = false,
): Promise<StorageStart> {
  return invoke<StorageStart>("storage_initialize", { forceLimitedMode });
}

// A file the host offers (ui/src/storage/downloads.ts): saved into the Downloads folder (the
// window), or handed over for the browser to download (serve mode).
export type DownloadAnswer =
  | { path: string }
  | { fileName: string; mediaType: string; contentBase64: string };

// Offers the damaged value's raw text as a download (the value that stopped the start, or the
// original set aside while starting).
export function storageDownloadRaw(): Promise<DownloadAnswer> {
  return invoke<DownloadAnswer>("storage_download_raw");
}

// Offers the live document, as the next write would store it, as a download.
export function storageDownloadState(): Promise<DownloadAnswer> {
  return invoke<DownloadAnswer>("storage_download_state");
}

export function storageDiscardDamaged(rawDownloaded: boolean): Promise<null> {
  return invoke<null>("storage_discard_damaged", { rawDownloaded });
}

export function storageStatus(): Promise<StorageStatus> {
  return invoke<StorageStatus>("storage_status");
}

export function storageResetAll(): Promise<null> {
  return invoke<null>("storage_reset_all");
}

export function workspaceList(): Promise<WorkspaceRecord[]> {
  return invoke<WorkspaceRecord[]>("workspace_list");
}

export function workspaceActive(): Promise<WorkspaceRecord> {
  return invoke<WorkspaceRecord>("workspace_active");
}

export function workspaceCreate(
  request: CreateWorkspaceRequest,
): Promise<WorkspaceRecord> {
  return invoke<WorkspaceRecord>("workspace_create", { ...request });
}

export function workspaceRename(
  id: string,
  name: string,
): Promise<WorkspaceRecord> {
  return invoke<WorkspaceRecord>("workspace_rename", { id, name });
}

export function workspaceArchive(id: string): Promise<WorkspaceRecord> {
  return invoke<WorkspaceRecord>("workspace_archive", { id });
}

export function workspaceRestore(id: string): Promise<WorkspaceRecord> {
  return invoke<WorkspaceRecord>("workspace_restore", { id });
}

export function workspaceDelete(id: string): Promise<null> {
  return invoke<null>("workspace_delete", { id });
}

// Stores the workspace the next start opens; the caller reloads the page afterwards.
export function workspaceSwitch(id: string): Promise<null> {
  return invoke<null>("workspace_switch", { id });
}

export function workspaceCapabilities(): Promise<WorkspaceCapabilities> {
  return invoke<WorkspaceCapabilities>("workspace_capabilities");
}

export function stateSummary(): Promise<StateSummary> {
  return invoke<StateSummary>("state_summary");
}

// The page's preferences (this program's own keys only).
export function prefsGet(key: string): Promise<string | null> {
  return invoke<string | null>("prefs_get", { key });
}

export function prefsSet(key: string, value: string): Promise<null> {
  return invoke<null>("prefs_set", { key, value });
}

export function prefsRemove(key: string): Promise<null> {
  return invoke<null>("prefs_remove", { key });
}
