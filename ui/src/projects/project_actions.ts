// What the project list and its dialogs ask of the host. Every change runs through
// runOperation, so its notice or refusal reaches the user; each function answers whether the
// change happened.
import {
  projectAdd,
  projectClone,
  projectDelete,
  projectMove,
  projectSelect,
  projectUpdate,
  type Project,
  type ProjectChanges,
} from "../bridge/masterdata_api";
import { confirmAction } from "../components/confirm.svelte";
import { t } from "../i18n";
import { runOperation } from "../notices/notices.svelte";
import { projectSelected, workspace } from "../state/workspace.svelte";

async function changed(call: () => Promise<unknown>): Promise<boolean> {
  return (await runOperation(call)) !== undefined;
}

export function createProject(name: string): Promise<boolean> {
  return changed(() => projectAdd(name));
}

// The picture shows the selection at once, so the entries list asks for the project's entries
// while the host stores the selection, unless the timer runs for another project (the host
// refuses that). A refusal puts the selection back, unless another has been chosen since.
export async function selectProject(id: string): Promise<boolean> {
  const before = workspace.selectedProjectId;
  const timer = workspace.timerProjectId;
  if (timer === null || timer === id) projectSelected(id);
  const answer = await runOperation(() => projectSelect(id));
  if (answer === undefined) {
    if (workspace.selectedProjectId === id) projectSelected(before);
    return false;
  }
  if (answer.selectedProjectId) projectSelected(answer.selectedProjectId);
  return true;
}

export function duplicateProject(id: string): Promise<boolean> {
  return changed(() => projectClone(id));
}

export function saveProject(
  id: string,
  changes: ProjectChanges,
): Promise<boolean> {
  return changed(() => projectUpdate(id, changes));
}

export function moveProject(id: string, index: number): Promise<boolean> {
  return changed(() => projectMove(id, index));
}

export async function deleteProject(project: Project): Promise<boolean> {
  const confirmed = await confirmAction({
    title: t("projects.deleteTitle"),
    message: t("projects.deleteMessage", { name: project.name }),
    confirmLabel: t("projects.deleteConfirm"),
    tone: "danger",
  });
  return confirmed && changed(() => projectDelete(project.id));
}
