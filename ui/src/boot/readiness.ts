// Tells the start page that the app is on screen, so it can lift the splash. That happens once
// the fonts are loaded (waiting for them at most 1500 ms) and three animation frames have passed,
// so the first paint shows the real view; and in any case after 4000 ms, because a hidden window
// may never run animation frames.

const FONT_WAIT_MS = 1500;
const FRAMES = 3;
const DEADLINE_MS = 4000;

function fontsLoaded(): Promise<void> {
  const loading =
    document.fonts?.ready.then(() => undefined) ?? Promise.resolve();
  const waited = new Promise<void>((resolve) =>
    setTimeout(resolve, FONT_WAIT_MS),
  );
  return Promise.race([loading, waited]);
}

function animationFrames(count: number): Promise<void> {
  return new Promise((resolve) => {
    const step = (left: number) => {
      if (left === 0) resolve();
      else requestAnimationFrame(() => step(left - 1));
    };
    step(count);
  });
}

export function reportReadiness(
  done: () => void = () => window.__tikraNextBootDone?.(),
): void {
  let reported = false;
  const report = () => {
    if (reported) return;
    reported = true;
    clearTimeout(deadline);
    done();
  };
  const deadline = setTimeout(report, DEADLINE_MS);
  void fontsLoaded()
    .then(() => animationFrames(FRAMES))
    .then(report);
}
