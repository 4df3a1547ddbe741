// How many rows of a long list to build for the first paint: as many as the window could show
// if the list filled it, at the list's smallest row height. The rest is built in idle time.
export function rowsFillingWindow(minRowHeight: number): number {
  return Math.max(1, Math.ceil(window.innerHeight / minRowHeight));
}
