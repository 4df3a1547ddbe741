// The program's own live-help entries: what the `helpTips` texts cannot say by themselves —
// the side a tooltip prefers where the top would cover neighbouring controls, and live facts
// about the control's subject. Their registered title and body are the English tips, the
// fallback when a language lacks them.
import { formatMoney } from "../i18n/format";
import { baseTable } from "../i18n/dictionaries";
import { findText } from "../i18n/lookup";
import { t } from "../i18n";
import { CORE_SECTION_IDS } from "../settings/registry.svelte";
import { workspace } from "../state/workspace.svelte";
import type { HelpContext, HelpEntryInput } from "./help_entry";
import { helpRegistry } from "./registry";

function englishTip(id: string): { title: string; body: string } {
  const table = baseTable("en");
  return {
    title: findText(table, `helpTips.${id}.title`) ?? id,
    body: findText(table, `helpTips.${id}.body`) ?? id,
  };
}

// The hourly rate of the project a sidebar row stands for, when it has one.
export function projectRate({ element }: HelpContext): string | null {
  const id = element
    .closest("[data-project-id]")
    ?.getAttribute("data-project-id");
  const project = workspace.projects.find((each) => each.id === id);
  if (!project || !(project.hourlyRate > 0)) return null;
  const currency = workspace.company?.currency ?? "EUR";
  return t("liveHelp.hourlyRate", {
    rate: formatMoney(project.hourlyRate, currency),
  });
}

export const CORE_HELP: readonly Omit<HelpEntryInput, "title" | "body">[] = [
  { id: "sidebar.project", placement: "right", live: projectRate },
  { id: "sidebar.projects", placement: "right" },
  ...CORE_SECTION_IDS.map((section) => ({
    id: `settings.sections.${section}`,
    placement: "right" as const,
  })),
];

helpRegistry.register(
  CORE_HELP.map((entry) => ({ ...englishTip(entry.id), ...entry })),
);
