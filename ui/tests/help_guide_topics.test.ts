// @vitest-environment node
import { describe, expect, it } from "vitest";
import {
  LANGUAGE_CODES,
  registerPluginTexts,
  startWithLocale,
} from "../src/i18n";
import { searchTopics } from "../src/help/guide_search";
import type { SearchRequest } from "../src/search/search_api";
import { groupTopics, guideTopics } from "../src/help/guide_topics";
import {
  helpTopicDiagnostics,
  registerHelpTopics,
  type PluginTopicInput,
} from "../src/help/plugin_topics";

describe("the guide's own topics", () => {
  it.each(LANGUAGE_CODES)("have their texts in %s", async (language) => {
    await startWithLocale(language);
    const topics = guideTopics();
    expect(topics.length).toBeGreaterThan(0);
    for (const topic of topics) {
      expect(topic.title, topic.id).not.toMatch(/^help\.topics\./);
      expect(topic.intro, topic.id).not.toMatch(/^help\.topics\./);
      expect(topic.items.length, topic.id).toBeGreaterThan(0);
      expect(topic.keywords.length, topic.id).toBeGreaterThan(0);
    }
    for (const group of groupTopics(topics))
      expect(group.label).not.toMatch(/^help\.groups\./);
  });

  it("show only the groups that have topics, in their fixed order", async () => {
    await startWithLocale("en");
    expect(groupTopics(guideTopics()).map((group) => group.group)).toEqual([
      "start",
      "tracking",
      "settings",
    ]);
  });
});

describe("plugin topics", () => {
  const notes: PluginTopicInput = {
    id: "overview",
    group: "extensions",
    titleKey: "plugins.notes.help.title",
    introKey: "plugins.notes.help.intro",
    itemKeys: ["plugins.notes.help.first"],
    marked: [{ kind: "tip", key: "plugins.notes.help.tip" }],
  };

  it("are filed under the plugin id, resolved in the language, and open their group", async () => {
    await startWithLocale("en");
    registerPluginTexts("en", {
      key: "notes",
      texts: {
        help: {
          title: "Notes",
          intro: "Keep notes.",
          first: "Write one.",
          tip: "Pin it.",
        },
      },
    });
    registerHelpTopics("tikranext.notes", [notes]);
    const topic = guideTopics().find(
      (each) => each.id === "tikranext.notes.overview",
    );
    expect(topic).toMatchObject({
      group: "extensions",
      title: "Notes",
      intro: "Keep notes.",
      items: ["Write one."],
      marked: [{ kind: "tip", text: "Pin it." }],
    });
    expect(groupTopics(guideTopics()).map((group) => group.group)).toContain(
      "extensions",
    );
  });

  it.each([
    ["a repeated id", notes, 'Duplicate help topic "tikranext.notes.overview"'],
    [
      "an unknown group",
      { ...notes, id: "other", group: "games" },
      "unknown group",
    ],
    ["a bad id", { ...notes, id: "Other Topic" }, "Invalid help topic id"],
    [
      "an unknown mark",
      { ...notes, id: "marked", marked: [{ kind: "hint", key: "x" }] },
      "marked items",
    ],
  ])("are left out for %s, with a diagnostic", (_case, input, message) => {
    const before = guideTopics().length;
    registerHelpTopics("tikranext.notes", [input as PluginTopicInput]);
    expect(guideTopics()).toHaveLength(before);
    expect(helpTopicDiagnostics().at(-1)).toContain(message);
  });
});

describe("searchTopics", () => {
  it("asks the text search with every topic and the help bonus, and maps hits back", async () => {
    await startWithLocale("en");
    const topics = guideTopics();
    let asked: SearchRequest | null = null;
    const hits = await searchTopics(
      topics,
      "idle",
      async (request) => {
        asked = request;
        return [
          {
            index: 2,
            score: 44,
            title: [{ text: topics[2].title, marked: false }],
            snippet: [],
            keyword: null,
          },
        ];
      },
      (topic) => `group ${topic.group}`,
    );
    expect(asked).toMatchObject({ query: "idle", fuzzy: true, bonus: 4 });
    expect(asked!.entries).toHaveLength(topics.length);
    expect(asked!.entries[0]).toEqual({
      title: topics[0].title,
      keywords: topics[0].keywords,
      context: "group start",
      text: expect.stringContaining(topics[0].items[0]),
    });
    expect(hits.map((hit) => hit.topic.id)).toEqual([topics[2].id]);
  });

  it("does not search for blank queries", async () => {
    const hits = await searchTopics(
      guideTopics(),
      "  ",
      () => {
        throw new Error("searched");
      },
      () => "",
    );
    expect(hits).toEqual([]);
  });
});
