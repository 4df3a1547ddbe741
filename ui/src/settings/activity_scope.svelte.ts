// The workspace's activity scope, which the main view's workspace picture does not carry: asked
// once the main view stands idle and again whenever it changes, so the settings dialog opens
// with it. Only the latest answer counts, however the calls overtake each other.
import { activitiesList, type ActivityScope } from "../bridge/masterdata_api";
import { onStateChange } from "../state/follow_changes";

class ActivityScopeState {
  value = $state<ActivityScope | null>(null);
  failed = $state(false);
  #asked = 0;

  async refresh() {
    const ticket = ++this.#asked;
    try {
      const answer = await activitiesList();
      if (ticket !== this.#asked) return;
      this.value = answer.activityScope;
      this.failed = false;
    } catch (error) {
      if (ticket !== this.#asked) return;
      console.warn("The activity scope could not be read:", error);
      this.failed = true;
    }
  }
}

export const activityScope = new ActivityScopeState();

// Keeps `activityScope` current until the returned function is called.
export function followActivityScope(): () => void {
  void activityScope.refresh();
  return onStateChange(
    () => ({ activityScope: "all" }),
    () => void activityScope.refresh(),
  );
}
