// The shape of the help guide: its seven groups, in the order they show, and what a topic holds.
export const HELP_GROUPS = [
  "start",
  "tracking",
  "analysis",
  "billing",
  "settings",
  "extensions",
  "selfHosting",
] as const;

export type HelpGroup = (typeof HELP_GROUPS)[number];

export const MARK_KINDS = ["note", "tip", "warning"] as const;

export type MarkKind = (typeof MARK_KINDS)[number];

export interface MarkedItem {
  kind: MarkKind;
  text: string;
}

export interface GuideTopic {
  id: string;
  group: HelpGroup;
  title: string;
  intro: string;
  items: string[];
  marked: MarkedItem[];
  keywords: string[];
}

export interface GuideGroup {
  group: HelpGroup;
  label: string;
  topics: GuideTopic[];
}
