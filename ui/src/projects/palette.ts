// How a project colour is painted: the palette's custom property (ui/src/styles/palette.css).
// A project without colour is drawn like green, whose hue (140) is the one the core gives
// uncoloured projects in charts and tints; every view, the edit dialog too, shows it as green.
import type { ProjectColor } from "../bridge/masterdata_api";

export function shownColor(color: ProjectColor | null): ProjectColor {
  return color ?? "green";
}

export function projectColorCss(color: ProjectColor | null): string {
  return `var(--project-color-${shownColor(color)})`;
}
