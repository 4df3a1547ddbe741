// The shared text search of the core (settings, help guide, plugins). Hits carry segments of
// plain text with a marked flag, never markup: render them with Marked.svelte.
import { invoke } from "../bridge/client";

export interface Segment {
  text: string;
  marked: boolean;
}

export interface SearchEntry {
  title: string;
  keywords?: string[];
  context?: string;
  text?: string;
}

export interface SearchRequest {
  entries: SearchEntry[];
  query: string;
  fuzzy?: boolean;
  // At most this many hits (8 when absent).
  limit?: number;
  // Added to every hit's score, so hits of different searches can be merged by score.
  bonus?: number;
}

export interface SearchHit {
  // The entry's position in `entries`.
  index: number;
  score: number;
  title: Segment[];
  snippet: Segment[];
  keyword: Segment[] | null;
}

export function textSearch(request: SearchRequest): Promise<SearchHit[]> {
  return invoke<SearchHit[]>("text_search", { ...request });
}
