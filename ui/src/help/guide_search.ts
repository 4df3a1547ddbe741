// The help guide's search: every topic becomes one search entry (its title, its keywords, its
// group as the context, its intro and points as the text), scored by the shared text search
// with the bonus that help topics get. The search itself is passed in so the guide and its
// tests can use the real one or a recorded one alike.
import type {
  SearchEntry,
  SearchHit,
  SearchRequest,
  Segment,
} from "../search/search_api";
import type { GuideTopic } from "./guide_types";

export type TextSearch = (request: SearchRequest) => Promise<SearchHit[]>;

export interface TopicHit {
  topic: GuideTopic;
  title: Segment[];
  snippet: Segment[];
  keyword: Segment[] | null;
}

export const HELP_TOPIC_BONUS = 4;
const RESULT_LIMIT = 12;

function searchEntry(
  topic: GuideTopic,
  groupLabel: (topic: GuideTopic) => string,
): SearchEntry {
  return {
    title: topic.title,
    keywords: topic.keywords,
    context: groupLabel(topic),
    text: [
      topic.intro,
      ...topic.items,
      ...topic.marked.map((item) => item.text),
    ].join(" "),
  };
}

export async function searchTopics(
  topics: readonly GuideTopic[],
  query: string,
  search: TextSearch,
  groupLabel: (topic: GuideTopic) => string,
): Promise<TopicHit[]> {
  if (query.trim() === "") return [];
  const hits = await search({
    entries: topics.map((topic) => searchEntry(topic, groupLabel)),
    query,
    fuzzy: true,
    limit: RESULT_LIMIT,
    bonus: HELP_TOPIC_BONUS,
  });
  return hits
    .filter((hit) => hit.index >= 0 && hit.index < topics.length)
    .map((hit) => ({
      topic: topics[hit.index],
      title: hit.title,
      snippet: hit.snippet,
      keyword: hit.keyword,
    }));
}
