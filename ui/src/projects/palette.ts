// How a project colour is painted: the palette's custom property (ui/src/styles/palette.css).
// A project without colour is drawn like green, whose hue (140) is the one the core assigns to
// uncoloured projects in charts and tints.
import type { ProjectColor } from "../bridge/masterdata_api";

export function projectColorCss(color: ProjectColor | null): string {
  return `var(--project-color-${color ?? "green"})`;
}
