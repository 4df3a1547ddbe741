// A long list shown a window at a time (the entries list, the timesheet): which rows lie on
// screen, which rows to ask the host for, how far to scroll to bring a row into view, and
// where the keyboard moves. All rows of one list have the same height, so a row's place is
// its index times that height. Pure functions over numbers, so the list component only
// measures and renders.

// Rows [from, to) of a list.
export interface Span {
  from: number;
  to: number;
}

// The part of the list the scrolling container shows, in pixels from the list's top.
export interface Band {
  top: number;
  bottom: number;
}

export function covers(outer: Span | null, inner: Span): boolean {
  return !!outer && outer.from <= inner.from && inner.to <= outer.to;
}

// The rows in the band, plus `overscan` rows on either side (so that a row next to the screen
// is there to take the focus), within the list's `count` rows.
export function rowsInBand(
  band: Band,
  rowHeight: number,
  count: number,
  overscan: number,
): Span {
  const first = Math.floor(Math.max(0, band.top) / rowHeight);
  const last = Math.ceil(Math.max(0, band.bottom) / rowHeight);
  const from = Math.min(count, Math.max(0, first - overscan));
  return { from, to: Math.min(count, Math.max(from, last + overscan)) };
}

// What one request asked for: rows of one version of one list. A list is one query (a
// project with its filters, the timesheet with its filters); its version counts the changes that
// concerned it. A list shown in columns needs one span per column.
export interface WindowRequest {
  list: string;
  version: number;
  spans: Span[];
}

// Whole blocks of `block` rows around each span needed, in order; blocks that meet are one.
export function blocksAround(needed: readonly Span[], block: number): Span[] {
  const blocks = needed
    .map((span) => ({
      from: Math.floor(span.from / block) * block,
      to: Math.max(
        Math.floor(span.from / block) * block + block,
        Math.ceil(span.to / block) * block,
      ),
    }))
    .sort((a, b) => a.from - b.from);
  const merged: Span[] = [];
  for (const each of blocks) {
    const last = merged.at(-1);
    if (last && each.from <= last.to) last.to = Math.max(last.to, each.to);
    else merged.push({ ...each });
  }
  return merged;
}

// The rows to ask for next, or null when the rows `needed` of the list's current version are
// loaded or on their way. A request asks for whole blocks of rows around what is needed
// (`blocksAround`), so that scrolling a little asks nothing and scrolling on asks a block at a
// time.
export function nextRequest(
  needed: readonly Span[],
  current: { list: string; version: number },
  loaded: WindowRequest | null,
  pending: WindowRequest | null,
  block: number,
): Span[] | null {
  const holds = (request: WindowRequest | null) =>
    !!request &&
    request.list === current.list &&
    request.version === current.version &&
    needed.every((span) => request.spans.some((held) => covers(held, span)));
  if (holds(loaded) || holds(pending)) return null;
  return blocksAround(needed, block);
}

// How far to scroll (negative: up) so that row `index` lies wholly in the band; 0 when it does.
export function scrollToReveal(
  index: number,
  rowHeight: number,
  band: Band,
): number {
  const top = index * rowHeight;
  const bottom = top + rowHeight;
  if (top < band.top) return top - band.top;
  if (bottom > band.bottom)
    return Math.min(bottom - band.bottom, top - band.top);
  return 0;
}

// The row a key moves the focus to from row `index`, or null for a key that does not move it.
export function steppedRow(
  key: string,
  index: number,
  count: number,
  pageRows: number,
): number | null {
  if (count === 0) return null;
  const last = count - 1;
  const page = Math.max(1, pageRows - 1);
  const target: Record<string, number> = {
    ArrowDown: index + 1,
    ArrowUp: index - 1,
    PageDown: index + page,
    PageUp: index - page,
    Home: 0,
    End: last,
  };
  if (!Object.hasOwn(target, key)) return null;
  return Math.min(last, Math.max(0, target[key]));
}
