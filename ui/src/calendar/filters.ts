// The calendar's customer and project filters as they are stored (JSON {customerId, projectId}):
// "all", "none" (customer only: projects without a customer) or an id. A stored value that is
// no longer valid (a deleted customer or project) falls back to "all".
import type { CalendarFilters } from "./calendar_api";

export const ALL_FILTERS: CalendarFilters = {
  customerId: "all",
  projectId: "all",
};

export function readFilters(
  stored: string | null,
  customerIds: readonly string[],
  projectIds: readonly string[],
): CalendarFilters {
  let parsed: unknown;
  try {
    parsed = stored === null ? null : JSON.parse(stored);
  } catch {
    return ALL_FILTERS;
  }
  if (typeof parsed !== "object" || parsed === null) return ALL_FILTERS;
  const { customerId, projectId } = parsed as Record<string, unknown>;
  const customerOk =
    customerId === "all" ||
    customerId === "none" ||
    (typeof customerId === "string" && customerIds.includes(customerId));
  const projectOk =
    projectId === "all" ||
    (typeof projectId === "string" && projectIds.includes(projectId));
  return {
    customerId: customerOk ? (customerId as string) : "all",
    projectId: projectOk ? (projectId as string) : "all",
  };
}

interface ProjectLike {
  id: string;
  customerId: string | null;
}

// The projects the project filter offers under a customer filter.
export function projectsOfCustomer<T extends ProjectLike>(
  projects: readonly T[],
  customerId: string,
): T[] {
  if (customerId === "all") return [...projects];
  if (customerId === "none")
    return projects.filter((p) => p.customerId === null);
  return projects.filter((p) => p.customerId === customerId);
}
