// Where a tooltip goes: on the preferred side of its control when it fits there, else on the
// opposite side, else on whichever side fits, and in any case kept inside the viewport.
import type { HelpPlacement } from "./help_entry";

export interface Box {
  top: number;
  left: number;
  width: number;
  height: number;
}

export interface Size {
  width: number;
  height: number;
}

export interface TipPosition {
  top: number;
  left: number;
  placement: HelpPlacement;
}

const OPPOSITE: Record<HelpPlacement, HelpPlacement> = {
  top: "bottom",
  bottom: "top",
  left: "right",
  right: "left",
};

const GAP = 8;
const MARGIN = 8;

function positionAt(anchor: Box, tip: Size, side: HelpPlacement): TipPosition {
  const centredLeft = anchor.left + (anchor.width - tip.width) / 2;
  const centredTop = anchor.top + (anchor.height - tip.height) / 2;
  switch (side) {
    case "top":
      return {
        top: anchor.top - GAP - tip.height,
        left: centredLeft,
        placement: side,
      };
    case "bottom":
      return {
        top: anchor.top + anchor.height + GAP,
        left: centredLeft,
        placement: side,
      };
    case "left":
      return {
        top: centredTop,
        left: anchor.left - GAP - tip.width,
        placement: side,
      };
    case "right":
      return {
        top: centredTop,
        left: anchor.left + anchor.width + GAP,
        placement: side,
      };
  }
}

function fits(position: TipPosition, tip: Size, viewport: Size): boolean {
  if (position.placement === "top" || position.placement === "bottom")
    return (
      position.top >= MARGIN &&
      position.top + tip.height <= viewport.height - MARGIN
    );
  return (
    position.left >= MARGIN &&
    position.left + tip.width <= viewport.width - MARGIN
  );
}

function clamp(value: number, size: number, room: number): number {
  return Math.max(MARGIN, Math.min(value, room - size - MARGIN));
}

export function placeTip(
  anchor: Box,
  tip: Size,
  viewport: Size,
  preferred: HelpPlacement,
): TipPosition {
  const sides: HelpPlacement[] = [preferred, OPPOSITE[preferred]];
  for (const side of ["top", "bottom", "right", "left"] as const)
    if (!sides.includes(side)) sides.push(side);
  const chosen =
    sides
      .map((side) => positionAt(anchor, tip, side))
      .find((position) => fits(position, tip, viewport)) ??
    positionAt(anchor, tip, preferred);
  return {
    placement: chosen.placement,
    top: clamp(chosen.top, tip.height, viewport.height),
    left: clamp(chosen.left, tip.width, viewport.width),
  };
}
