// A live-help entry: what a tooltip says about one control, found by the control's
// `data-help` id. Ids are dotted paths of lower-camel or kebab words (`timer.start`,
// `tikranext.notes.panel-open`); title and body must say something after trimming.
export type HelpPlacement = "top" | "right" | "bottom" | "left";
export type HelpSource = "core" | "plugin";

export const HELP_PLACEMENTS: readonly HelpPlacement[] = [
  "top",
  "right",
  "bottom",
  "left",
];

// What an entry's `when` and `live` see: the control the pointer or focus is on.
export interface HelpContext {
  element: Element;
}

export interface HelpEntryInput {
  id: string;
  title: string;
  body: string;
  section?: string;
  placement?: HelpPlacement;
  when?: (context: HelpContext) => boolean;
  live?: (context: HelpContext) => string | null | undefined;
}

export interface HelpEntry extends HelpEntryInput {
  placement: HelpPlacement;
  source: HelpSource;
}

export const HELP_ID_PATTERN = /^[a-z][a-zA-Z0-9-]*(?:\.[a-z][a-zA-Z0-9-]*)+$/;

function isFilledText(value: unknown): value is string {
  return typeof value === "string" && value.trim() !== "";
}

function isOptional(value: unknown, type: "string" | "function"): boolean {
  return value === undefined || typeof value === type;
}

// Why the entry cannot be registered, or null when it can. Entries may come from plugins, so
// nothing about their shape is taken on trust.
export function entryProblem(input: unknown): string | null {
  if (input === null || typeof input !== "object")
    return "Help entry ignored: not an object";
  const entry = input as Record<string, unknown>;
  const id = entry.id;
  if (typeof id !== "string" || !HELP_ID_PATTERN.test(id))
    return `Invalid help id ${JSON.stringify(String(id))} ignored`;
  if (!isFilledText(entry.title) || !isFilledText(entry.body))
    return `Help entry "${id}" ignored: title and body must not be empty`;
  if (
    entry.placement !== undefined &&
    !HELP_PLACEMENTS.includes(entry.placement as HelpPlacement)
  )
    return `Help entry "${id}" ignored: placement must be one of ${HELP_PLACEMENTS.join(", ")}`;
  if (!isOptional(entry.section, "string"))
    return `Help entry "${id}" ignored: section must be a text`;
  if (
    !isOptional(entry.when, "function") ||
    !isOptional(entry.live, "function")
  )
    return `Help entry "${id}" ignored: when and live must be functions`;
  return null;
}
