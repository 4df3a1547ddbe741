// What a range drawn with the mouse becomes: an entry of the brush project, or a blocked area
// while the blocked-area brush is on. The brush project is the remembered one while it still
// exists, else the project filter when one is set, else the selected project; none of them is
// a reason to ask the user first. The empty-slot menu offers the blocked-area brush and every
// active project, named with its customer.
import type { Customer, Project } from "../bridge/masterdata_api";

export const BRUSH_KEY = "tikranext.week-calendar.brush";
export const BLOCKED_BRUSH = "blocked";

export function brushProject(
  remembered: string | null,
  projects: readonly Pick<Project, "id">[],
  filterProjectId: string,
  selectedProjectId: string | null,
): string | null {
  const exists = (id: string | null) =>
    id !== null && projects.some((project) => project.id === id);
  if (exists(remembered)) return remembered;
  if (filterProjectId !== "all" && exists(filterProjectId))
    return filterProjectId;
  return exists(selectedProjectId) ? selectedProjectId : null;
}

export interface BrushChoice {
  id: string; // BLOCKED_BRUSH or a project id
  label: string; // empty for the blocked-area brush: the caller names it
}

// The blocked-area brush first, then the active projects ordered by customer and name; a
// project with a customer is shown as "customer · project".
export function brushChoices(
  projects: readonly Project[],
  customers: readonly Pick<Customer, "id" | "name">[],
): BrushChoice[] {
  const customerName = (id: string | null) =>
    customers.find((customer) => customer.id === id)?.name ?? "";
  const named = projects
    .filter((project) => !project.archived)
    .map((project) => {
      const customer = customerName(project.customerId);
      return {
        id: project.id,
        customer,
        label: customer ? `${customer} · ${project.name}` : project.name,
      };
    })
    .sort(
      (a, b) =>
        a.customer.localeCompare(b.customer) || a.label.localeCompare(b.label),
    );
  return [
    { id: BLOCKED_BRUSH, label: "" },
    ...named.map(({ id, label }) => ({ id, label })),
  ];
}
