// The activity list of the selected project for a new timer or entry: the project's active
// activities (asked again when activities or the activity scope change; an answer for another
// project is never shown) and the one taken, which is the user's choice for that project while it is still
// offered ("" chooses none), else the project's following activity.
import { activitiesList, type Activity } from "../bridge/masterdata_api";
import { sameTurn } from "../bridge/same_turn";
import { onStateChange } from "../state/follow_changes";
import { followingActivity } from "./activity_choice";

// The timer and the manual entry each hold a picker; both ask when the project changes.
const projectActivities = sameTurn(
  (projectId: string) => projectId,
  (projectId: string) => activitiesList({ projectId }),
);

interface ProjectLike {
  id: string;
  defaultActivityId: string | null;
}

export class ActivityPicker {
  #activities = $state<Activity[]>([]);
  #loadedFor = $state<string | null>(null);
  #chosen = $state<{ projectId: string; activityId: string } | null>(null);
  #asked = 0;
  readonly #project: () => ProjectLike | null;
  // The list depends on the project's id alone: the project's record is a new object after every
  // change the host announces, which must not ask for the same list again.
  readonly #projectId = $derived.by(() => this.#project()?.id ?? null);

  constructor(project: () => ProjectLike | null) {
    this.#project = project;
  }

  // Run inside an $effect: loads the list for the current project and follows changes.
  follow(): () => void {
    const projectId = this.#projectId;
    void this.#load(projectId);
    return onStateChange(
      () => ({ activities: "all", activityScope: "all" }),
      () => void this.#load(projectId),
    );
  }

  async #load(projectId: string | null) {
    const ticket = ++this.#asked;
    if (!projectId) {
      this.#activities = [];
      this.#loadedFor = null;
      return;
    }
    try {
      const answer = await projectActivities(projectId);
      if (ticket !== this.#asked) return;
      this.#activities = answer.activities.filter((a) => !a.archived);
      this.#loadedFor = projectId;
    } catch (error) {
      if (ticket === this.#asked)
        console.warn("Activities could not be read:", error);
    }
  }

  get offered(): Activity[] {
    return this.#loadedFor === (this.#project()?.id ?? null)
      ? this.#activities
      : [];
  }

  get activityId(): string | null {
    const project = this.#project();
    const chosen = this.#chosen;
    if (
      chosen &&
      chosen.projectId === project?.id &&
      (chosen.activityId === "" ||
        this.offered.some((activity) => activity.id === chosen.activityId))
    )
      return chosen.activityId || null;
    return followingActivity(project?.defaultActivityId ?? null, this.offered);
  }

  get activity(): Activity | null {
    const id = this.activityId;
    return this.offered.find((activity) => activity.id === id) ?? null;
  }

  choose(activityId: string) {
    const project = this.#project();
    if (project) this.#chosen = { projectId: project.id, activityId };
  }

  // Forgets the choice, so the next entry starts from the project's default again.
  reset() {
    this.#chosen = null;
  }
}
