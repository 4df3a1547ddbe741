// The main view's picture of the active workspace: overview, settings, company, the project
// list and what the workspace type allows. Views read `workspace` and never keep their own
// copies. Each part is asked again when a change concerns it; `loaded` once every part has
// answered, `failed` while the last asking of any part failed.
import {
  stateSummary,
  workspaceCapabilities,
  type StateSummary,
} from "../bridge/api";
import { errorCode } from "../bridge/errors";
import {
  companyGet,
  projectsList,
  settingsGet,
  type Company,
  type Project,
  type Settings,
} from "../bridge/masterdata_api";
import { onStateChange } from "./follow_changes";
import type { Interest } from "./state_change";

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

// The picture's parts, each asked again only for a change of what it holds. What the workspace
// type allows does not live in the state and cannot change while the page stands (another
// workspace is another page), so it is asked once. Answers are taken as they arrive: every one
// of these queries runs on the host's one serial queue and its reply comes back on the page's
// one ordered stream, so a later answer always describes a later state.
interface Part {
  interest: Interest | null;
  load: () => Promise<void>;
}

function part<T>(
  interest: Interest | null,
  ask: () => Promise<T>,
  take: (answer: T) => void,
): Part {
  return { interest, load: async () => take(await ask()) };
}

const parts: Part[] = [
  part(
    {
      settings: "all",
      projects: "all",
      entries: "all",
      customers: "all",
      invoices: "all",
    },
    () => stateSummary(),
    (summary) => (workspace.summary = summary),
  ),
  part(
    { settings: "all" },
    () => settingsGet(),
    (settings) => {
      workspace.settings = settings;
    },
  ),
  part(
    { company: "all" },
    () => companyGet(),
    (company) => {
      workspace.company = company;
    },
  ),
  part(
    { projects: "all", selectedProjectId: "all", activeTimer: "all" },
    () => projectsList(),
    (list) => {
      workspace.projects = list.projects;
      workspace.selectedProjectId = list.selectedProjectId;
      workspace.timerProjectId = list.timerProjectId;
    },
  ),
  part(
    null,
    () => workspaceCapabilities(),
    (allowed) => {
      workspace.features = allowed.features;
      workspace.capabilities = allowed.capabilities;
    },
  ),
];

const answered = new Set<Part>();
const failedParts = new Set<Part>();

async function refreshPart(which: Part): Promise<void> {
  try {
    await which.load();
    failedParts.delete(which);
    answered.add(which);
  } catch (error) {
    // The host no longer holds this page's session (its connection was replaced): start over.
    if (
      errorCode(error, ["storage-not-initialized"], "other") ===
      "storage-not-initialized"
    ) {
      location.reload();
      return;
    }
    failedParts.add(which);
  }
  workspace.failed = failedParts.size > 0;
  if (answered.size === parts.length) workspace.loaded = true;
}

export async function refreshWorkspace(): Promise<void> {
  await Promise.all(parts.map(refreshPart));
}

// The page selected a project (or put a refused selection back): the picture shows it at
// once, and the views that follow the selected project move with it.
export function projectSelected(id: string | null) {
  workspace.selectedProjectId = id;
}

// Keeps `workspace` current until the returned function is called.
export function followWorkspace(): () => void {
  void refreshWorkspace();
  const stops = parts
    .filter((each) => each.interest !== null)
    .map((each) =>
      onStateChange(
        () => each.interest!,
        () => void refreshPart(each),
      ),
    );
  return () => stops.forEach((stop) => stop());
}
