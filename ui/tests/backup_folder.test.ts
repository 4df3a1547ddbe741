// @vitest-environment node
import { describe, expect, it } from "vitest";
import type { FolderBackup, Invoke } from "../src/backup/backup_api";
import {
  BackupFolderError,
  describeListed,
  listFolderBackups,
  pickBackupFolder,
  workspaceIdFromFileName,
} from "../src/backup/backup_folder";
import {
  droppedDetails,
  restoredNotice,
  restoreMessage,
  sizeText,
  workspaceWarning,
} from "../src/backup/restore_texts";

function rejecting(value: unknown): Invoke {
  return () => Promise.reject(value);
}

function answering(value: unknown): Invoke {
  return <T>() => Promise.resolve(value as T);
}

function backup(overrides: Partial<FolderBackup>): FolderBackup {
  return {
    name: "tikranext-backup-a.json",
    size: 10,
    modifiedMs: 0,
    safety: false,
    exportedAt: null,
    encrypted: false,
    workspaceId: null,
    workspaceName: null,
    readable: true,
    ...overrides,
  };
}

describe("backup folder", () => {
  it.each([
    ["folderMissing", "folderMissing"],
    [{ error: "exists" }, "exists"],
    [{ code: "notFound" }, "notFound"],
    [{ error: "persistFailed", message: "x" }, "failed"],
    ["backup_list: missing argument folder", "failed"],
    [null, "failed"],
  ])("maps the rejection %j to %s", async (rejection, code) => {
    const failure = listFolderBackups("/b", rejecting(rejection));
    await expect(failure).rejects.toBeInstanceOf(BackupFolderError);
    await expect(failure).rejects.toMatchObject({ code });
  });

  it.each([
    ["tikranext-backup-2025-03-31-142530-ws_default.plain.json", "ws_default"],
    [
      "tikranext-backup-2025-03-31-142530-ws_default-1.plain.json",
      "ws_default",
    ],
    ["tikranext-safety-backup-2025-03-31-142530-ws_a_b-12.enc.json", "ws_a_b"],
    ["tikranext-backup-2025-03-31-142530.plain.json", null],
    ["tikranext-backup-2025-03-31-142530-ws_x.json", null],
    ["tikranext-backup-2025-03-31-ws_x.encrypted.json", null],
  ])("finds the workspace in %s", (name, id) => {
    expect(workspaceIdFromFileName(name)).toBe(id);
  });

  it("orders by the backup's own time, then the file's, newest first", () => {
    const listed = describeListed([
      backup({ name: "tikranext-backup-old.json", modifiedMs: 9000 }),
      backup({
        name: "tikranext-backup-made-late-ws_b.plain.json",
        exportedAt: "2025-03-31T12:00:00.000Z",
        modifiedMs: 5,
      }),
      backup({
        name: "tikranext-backup-bad-date.json",
        exportedAt: "soon",
        modifiedMs: 9000,
      }),
      backup({ name: "tikranext-backup-none.json", modifiedMs: Number.NaN }),
    ]);
    expect(listed.map((b) => [b.name, b.time, b.workspaceId])).toEqual([
      ["tikranext-backup-made-late-ws_b.plain.json", 1743422400000, "ws_b"],
      ["tikranext-backup-old.json", 9000, null],
      ["tikranext-backup-bad-date.json", 9000, null],
      ["tikranext-backup-none.json", 0, null],
    ]);
    expect(describeListed({ not: "a list" })).toEqual([]);
  });

  it.each([
    ["/home/me/Backups", "/home/me/Backups"],
    ["", null],
    [null, null],
    [5, null],
  ])("takes the picker's answer %j as %j", async (answer, path) => {
    expect(await pickBackupFolder("Choose", answering(answer))).toBe(path);
  });
});

describe("restore texts", () => {
  const active = {
    id: "ws_1",
    name: "Office",
    type: "self_managed",
    link: undefined as Record<string, unknown> | undefined,
  };
  it.each([
    [null, null],
    [{ id: "", name: "X", type: "self_managed" }, null],
    [{ id: "ws_1", name: "Office", type: "self_managed" }, null],
    [
      { id: "ws_2", name: "Home", type: "self_managed" },
      "backup.restore.otherWorkspace",
    ],
    [
      { id: "ws_1", name: "Team", type: "team_member" },
      "backup.restore.otherType",
    ],
    [
      {
        id: "ws_1",
        name: "Team",
        type: "self_managed",
        link: { teamId: "t9" },
      },
      "backup.restore.otherTeam",
    ],
  ])("warns about the backup's workspace %j: %s", (workspace, key) => {
    const warning = workspaceWarning(workspace, active);
    expect(warning?.key ?? null).toBe(key);
    if (warning)
      expect(warning.params).toEqual({
        name: workspace!.name,
        active: "Office",
      });
  });

  it.each([
    [true, true, ["backup.restore.explain", "backup.restore.safetyToFolder"]],
    [true, false, ["backup.restore.explain", "backup.restore.safetyDownload"]],
    [false, true, ["backup.restore.explain"]],
  ])("asks with data %s and a folder %s", (holdsData, folderSet, keys) => {
    expect(
      restoreMessage(null, holdsData, folderSet).map((part) => part.key),
    ).toEqual(keys);
  });

  it("lists skipped records by kind and says which restore it was", () => {
    const dropped = {
      customers: 0,
      projects: 1,
      activities: 0,
      entries: 3,
      invoices: 0,
      blockedAreas: 2,
    };
    const details = droppedDetails(dropped, (kind) => kind.toUpperCase());
    expect(details).toBe("PROJECTS: 1, ENTRIES: 3, BLOCKEDAREAS: 2");
    expect(restoredNotice(6, details, true)).toEqual({
      key: "app.notices.backupRestoredDropped",
      params: { count: 6, details },
    });
    expect(restoredNotice(0, "", true).key).toBe(
      "backup.restore.restoredDataOnly",
    );
    expect(restoredNotice(0, "", false).key).toBe("backup.restore.restored");
  });

  it.each([
    [0, "backup.history.sizeKb", 1],
    [1600, "backup.history.sizeKb", 2],
    [1048575, "backup.history.sizeKb", 1024],
    [1048576, "backup.history.sizeMb", "1.0"],
    [5347737, "backup.history.sizeMb", "5.1"],
  ])("writes %i bytes as %s %s", (bytes, key, size) => {
    expect(sizeText(bytes)).toEqual({ key, params: { size } });
  });
});
