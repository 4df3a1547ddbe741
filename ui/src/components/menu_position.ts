// Where a pop-up menu goes: below its trigger, aligned to the trigger's start, flipped above or
// shifted sideways when it would leave the window, never closer than `margin` to an edge.

export interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

export interface Viewport {
  width: number;
  height: number;
}

export function menuPosition(
  trigger: Box,
  menu: { width: number; height: number },
  viewport: Viewport,
  margin = 8,
): { left: number; top: number } {
  const below = trigger.top + trigger.height + 4;
  const above = trigger.top - 4 - menu.height;
  const fitsBelow = below + menu.height <= viewport.height - margin;
  const top = fitsBelow || above < margin ? below : above;
  const clampedTop = Math.max(
    margin,
    Math.min(top, viewport.height - margin - menu.height),
  );
  const left = Math.max(
    margin,
    Math.min(trigger.left, viewport.width - margin - menu.width),
  );
  return { left, top: clampedTop };
}
