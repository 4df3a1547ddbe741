// How many rows of a long list to build for the first paint: as many as the window could show
// if the list filled it, at the list's smallest row height. The rest is built in idle time. A
// window not laid out yet (no height) counts as tall as the screen.
export function rowsFillingWindow(minRowHeight: number): number {
  const height = window.innerHeight || window.screen.height;
  return Math.max(1, Math.ceil(height / minRowHeight));
}
