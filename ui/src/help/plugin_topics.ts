// Where plugins add topics to the help guide. A plugin's topic ids are filed under the plugin
// id (`tikranext.notes.overview`), so plugins never clash with each other or with the
// program's own topics; its words come from its own text keys, resolved in the current
// language whenever the guide reads them. Invalid or repeated topics are left out and listed
// in the diagnostics.
import { t } from "../i18n";
import {
  HELP_GROUPS,
  MARK_KINDS,
  type GuideTopic,
  type HelpGroup,
  type MarkKind,
} from "./guide_types";

export interface PluginTopicInput {
  id: string;
  group: HelpGroup;
  titleKey: string;
  introKey: string;
  itemKeys?: string[];
  marked?: { kind: MarkKind; key: string }[];
  keywordKeys?: string[];
}

interface PluginTopic extends PluginTopicInput {
  id: string;
}

const GROUPS: readonly string[] = HELP_GROUPS;
const KINDS: readonly string[] = MARK_KINDS;
const STEP = /^[a-z][a-zA-Z0-9-]*(?:\.[a-z][a-zA-Z0-9-]*)*$/;

const topics = new Map<string, PluginTopic>();
const diagnostics: string[] = [];

function isKeyList(value: unknown): value is string[] | undefined {
  return (
    value === undefined ||
    (Array.isArray(value) && value.every((key) => typeof key === "string"))
  );
}

function topicProblem(input: PluginTopicInput): string | null {
  if (typeof input?.id !== "string" || !STEP.test(input.id))
    return `Invalid help topic id ${JSON.stringify(String(input?.id))} ignored`;
  if (!GROUPS.includes(input.group))
    return `Help topic "${input.id}" ignored: unknown group ${JSON.stringify(String(input.group))}`;
  if (typeof input.titleKey !== "string" || typeof input.introKey !== "string")
    return `Help topic "${input.id}" ignored: title and intro keys are required`;
  if (!isKeyList(input.itemKeys) || !isKeyList(input.keywordKeys))
    return `Help topic "${input.id}" ignored: item and keyword keys must be lists of keys`;
  const marked = input.marked ?? [];
  if (
    !Array.isArray(marked) ||
    !marked.every(
      (item) => KINDS.includes(item?.kind) && typeof item.key === "string",
    )
  )
    return `Help topic "${input.id}" ignored: marked items need a kind (note, tip, warning) and a key`;
  return null;
}

export function registerHelpTopics(
  pluginId: string,
  inputs: readonly PluginTopicInput[],
): void {
  const prefix = `${pluginId}.`;
  for (const input of inputs) {
    const problem = topicProblem(input);
    if (problem !== null) {
      diagnostics.push(problem);
      continue;
    }
    const id = input.id.startsWith(prefix) ? input.id : prefix + input.id;
    if (topics.has(id)) {
      diagnostics.push(`Duplicate help topic "${id}" ignored`);
      continue;
    }
    topics.set(id, { ...input, id });
  }
}

export function helpTopicDiagnostics(): readonly string[] {
  return [...diagnostics];
}

export function pluginTopics(): GuideTopic[] {
  return [...topics.values()].map((topic) => ({
    id: topic.id,
    group: topic.group,
    title: t(topic.titleKey),
    intro: t(topic.introKey),
    items: (topic.itemKeys ?? []).map((key) => t(key)),
    marked: (topic.marked ?? []).map(({ kind, key }) => ({
      kind,
      text: t(key),
    })),
    keywords: (topic.keywordKeys ?? []).map((key) => t(key)),
  }));
}
