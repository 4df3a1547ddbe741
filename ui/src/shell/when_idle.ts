// Runs `action` once the page has nothing more urgent to do (input, painting, answers), or in the
// next task where the engine cannot say when it is idle. Returns the function that cancels it.
// A page that is never idle still gets on, only later.
const IDLE_WAIT_MS = 500;

export function whenIdle(action: () => void): () => void {
  if (typeof requestIdleCallback === "function") {
    const handle = requestIdleCallback(() => action(), {
      timeout: IDLE_WAIT_MS,
    });
    return () => cancelIdleCallback(handle);
  }
  const handle = setTimeout(action);
  return () => clearTimeout(handle);
}
