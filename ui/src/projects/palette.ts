// How a project colour is painted: the palette's custom property when the styles define it,
// else a tint from the colour's hue. A project without colour uses the hue of green.
import type { ProjectColor } from "../bridge/masterdata_api";

export const PALETTE_HUES: Record<ProjectColor, number> = {
  red: 0,
  orange: 30,
  yellow: 60,
  green: 140,
  teal: 180,
  blue: 210,
  purple: 270,
  pink: 330,
};

const NO_COLOR_HUE = 140;

export function projectColorCss(color: ProjectColor | null): string {
  const hue = color === null ? NO_COLOR_HUE : PALETTE_HUES[color];
  const tint = `hsl(${hue} 62% 48%)`;
  return color === null ? tint : `var(--project-color-${color}, ${tint})`;
}
