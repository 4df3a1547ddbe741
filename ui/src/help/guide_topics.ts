// The topics of the help guide, in their groups. Core topics take their words from the
// `help.topics.<id>` texts (title, intro, the list `items`, optional `note`, `tip` and
// `warning`, and the list `keywords` for the search); plugin topics bring their own text keys.
// A group shows only when it has topics.
import { t, tList } from "../i18n";
import {
  HELP_GROUPS,
  MARK_KINDS,
  type GuideGroup,
  type GuideTopic,
  type HelpGroup,
  type MarkedItem,
} from "./guide_types";
import { pluginTopics } from "./plugin_topics";

// The program's own topics, in reading order.
const CORE_TOPICS: readonly { id: string; group: HelpGroup }[] = [
  { id: "firstSteps", group: "start" },
  { id: "workspaces", group: "start" },
  { id: "yourData", group: "start" },
  { id: "browserMode", group: "start" },
  { id: "usingHelp", group: "start" },
  { id: "projects", group: "tracking" },
  { id: "activities", group: "tracking" },
  { id: "customers", group: "tracking" },
  { id: "timer", group: "tracking" },
  { id: "entries", group: "tracking" },
  { id: "idleReminder", group: "tracking" },
  { id: "blockedAreas", group: "tracking" },
  { id: "settingsGeneral", group: "settings" },
  { id: "settingsTimeTracking", group: "settings" },
];

function optionalText(key: string): string | null {
  const text = t(key);
  return text === key ? null : text;
}

function coreTopic(id: string, group: HelpGroup): GuideTopic {
  const base = `help.topics.${id}`;
  const marked: MarkedItem[] = [];
  for (const kind of MARK_KINDS) {
    const text = optionalText(`${base}.${kind}`);
    if (text !== null) marked.push({ kind, text });
  }
  return {
    id,
    group,
    title: t(`${base}.title`),
    intro: t(`${base}.intro`),
    items: tList(`${base}.items`),
    marked,
    keywords: tList(`${base}.keywords`),
  };
}

// Every topic in the current language: the program's first, then the plugins'.
export function guideTopics(): GuideTopic[] {
  return [
    ...CORE_TOPICS.map(({ id, group }) => coreTopic(id, group)),
    ...pluginTopics(),
  ];
}

export function groupTopics(topics: readonly GuideTopic[]): GuideGroup[] {
  return HELP_GROUPS.map((group) => ({
    group,
    label: t(`help.groups.${group}`),
    topics: topics.filter((topic) => topic.group === group),
  })).filter((entry) => entry.topics.length > 0);
}
