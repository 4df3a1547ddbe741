// A timer must not run into a blocked area. The host stops it at the area's start when asked;
// the page asks regularly, at once when it starts, and whenever it becomes visible again (a
// sleeping laptop or a hidden tab misses the regular ticks).
import { timerEnforce } from "../bridge/tracking_api";
import { t } from "../i18n";
import { showNotice } from "../notices/notices.svelte";

export const ENFORCE_INTERVAL_MS = 15000;

async function enforce() {
  try {
    const answer = await timerEnforce();
    if (answer.notice)
      showNotice(t(answer.notice.key, answer.notice.params), { type: "info" });
  } catch (error) {
    // A failed tick is not the user's doing; the next one tries again.
    console.warn("Blocked-area check failed:", error);
  }
}

export function followEnforcement(): () => void {
  void enforce();
  const interval = setInterval(() => void enforce(), ENFORCE_INTERVAL_MS);
  const onVisibility = () => {
    if (document.visibilityState === "visible") void enforce();
  };
  document.addEventListener("visibilitychange", onVisibility);
  return () => {
    clearInterval(interval);
    document.removeEventListener("visibilitychange", onVisibility);
  };
}
