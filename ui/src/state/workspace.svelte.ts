// The main view's picture of the active workspace: overview, settings, company, the project
// list and what the workspace type allows. Views read `workspace` and never keep their own
// copies; it is asked again on every `state-changed` event, and when answers overtake each
// other only the latest request's answer is kept.
import {
  stateSummary,
  workspaceCapabilities,
  type StateSummary,
} from "../bridge/api";
import { onEvent } from "../bridge/client";
import { errorCode } from "../bridge/errors";
import {
  companyGet,
  projectsList,
  settingsGet,
  type Company,
  type Project,
  type Settings,
} from "../bridge/masterdata_api";

class WorkspaceState {
  loaded = $state(false);
  // The last refresh failed; what is shown is the state before it.
  failed = $state(false);
  summary = $state<StateSummary | null>(null);
  settings = $state<Settings | null>(null);
  company = $state<Company | null>(null);
  // Replaced whole by every refresh; hundreds of projects need no deep reactivity.
  projects = $state.raw<Project[]>([]);
  selectedProjectId = $state<string | null>(null);
  timerProjectId = $state<string | null>(null);
  features = $state<Record<string, boolean>>({});
  capabilities = $state<Record<string, boolean>>({});

  get selectedProject(): Project | null {
    return (
      this.projects.find((project) => project.id === this.selectedProjectId) ??
      null
    );
  }

  get hasProjects(): boolean {
    return this.projects.length > 0;
  }

  // An area or capability the workspace type does not name counts as allowed.
  allows(feature: string): boolean {
    return this.features[feature] !== false;
  }
}

export const workspace = new WorkspaceState();

let asked = 0;

export async function refreshWorkspace(): Promise<void> {
  const ticket = ++asked;
  try {
    const [summary, settings, company, list, allowed] = await Promise.all([
      stateSummary(),
      settingsGet(),
      companyGet(),
      projectsList(),
      workspaceCapabilities(),
    ]);
    if (ticket !== asked) return;
    workspace.summary = summary;
    workspace.settings = settings;
    workspace.company = company;
    workspace.projects = list.projects;
    workspace.selectedProjectId = list.selectedProjectId;
    workspace.timerProjectId = list.timerProjectId;
    workspace.features = allowed.features;
    workspace.capabilities = allowed.capabilities;
    workspace.failed = false;
    workspace.loaded = true;
  } catch (error) {
    if (ticket !== asked) return;
    // The host no longer holds this page's session (its connection was replaced): start over.
    if (
      errorCode(error, ["storage-not-initialized"], "other") ===
      "storage-not-initialized"
    ) {
      location.reload();
      return;
    }
    workspace.failed = true;
  }
}

// Keeps `workspace` current until the returned function is called.
export function followWorkspace(): () => void {
  void refreshWorkspace();
  return onEvent((event) => {
    if (event.name === "state-changed") void refreshWorkspace();
  });
}
