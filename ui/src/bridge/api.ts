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
