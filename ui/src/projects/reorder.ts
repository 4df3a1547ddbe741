// Where a project lands when the sidebar moves it. The core moves by final index in the whole
// project list (archived ones included), while the sidebar shows and reorders only the active
// rows, so a move "next to a visible neighbour" has to be translated into that index.

// The final index for `id` placed directly before (or after) `targetId` in `order`; null when
// either is unknown or the move would change nothing.
export function dropIndex(
  order: readonly string[],
  id: string,
  targetId: string,
  after: boolean,
): number | null {
  if (id === targetId || !order.includes(id)) return null;
  const rest = order.filter((other) => other !== id);
  const target = rest.indexOf(targetId);
  if (target < 0) return null;
  const index = after ? target + 1 : target;
  return index === order.indexOf(id) ? null : index;
}

// The final index for moving `id` one visible row up (step -1) or down (step 1); null at the
// edges.
export function stepIndex(
  order: readonly string[],
  visible: readonly string[],
  id: string,
  step: -1 | 1,
): number | null {
  const position = visible.indexOf(id);
  if (position < 0) return null;
  const neighbour = visible[position + step];
  if (neighbour === undefined) return null;
  return dropIndex(order, id, neighbour, step > 0);
}
