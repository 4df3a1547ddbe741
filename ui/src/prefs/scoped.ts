// Preference keys of one workspace: the default workspace uses a key as it is, any other gets
// "@" and its id appended, so two workspaces never share view preferences and deleting one can
// find all of its keys.
export const DEFAULT_WORKSPACE_ID = "ws_default";

export function scopedKey(key: string, workspaceId: string): string {
  return workspaceId === DEFAULT_WORKSPACE_ID ? key : `${key}@${workspaceId}`;
}
