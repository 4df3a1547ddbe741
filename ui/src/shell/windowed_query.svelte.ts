// A long list's rows, loaded from the host a window at a time: the view says which list it
// shows and which rows it needs (one span, or one per column; row_window.ts decides what to ask
// for), and says when a change concerned the list; this keeps the latest answer and asks again when the list, its version or
// the rows needed are not covered by what is loaded or on its way. Answers are taken as they
// arrive, as long as they are answers for the list shown: the host runs its queries one after
// the other and replies in that order, so a later answer describes a later state.
import { nextRequest, type Span, type WindowRequest } from "./row_window";

// The rows of one span asked for, from row `from` of the list on.
export interface RowsAt<Row> {
  from: number;
  rows: Row[];
}

export interface WindowAnswer<Row> {
  count: number;
  windows: RowsAt<Row>[];
}

export interface WindowedQueryOptions<Answer> {
  ask: (spans: Span[]) => Promise<Answer>;
  // Rows per request: what is asked for is the rows needed, widened to whole blocks.
  block: number;
  // The list an answer turns out to belong to, when it names it better than the request did
  // (a request for "the selected project" answers which project that is).
  listOf?: (answer: Answer, asked: string) => string;
  // Called with each answer as it is taken, before it shows.
  taken?: (answer: Answer) => void;
  failed?: (error: unknown) => void;
}

export class WindowedQuery<Row, Answer extends WindowAnswer<Row>> {
  answer = $state.raw<Answer | null>(null);
  #options: WindowedQueryOptions<Answer>;
  #list = "";
  #version = 0;
  #needed: Span[] = [{ from: 0, to: 0 }];
  #loaded: WindowRequest | null = null;
  #pending: WindowRequest | null = null;

  constructor(options: WindowedQueryOptions<Answer>) {
    this.#options = options;
  }

  // The list shown and the rows of it needed now.
  show(list: string, needed: Span | Span[]) {
    this.#list = list;
    this.#needed = Array.isArray(needed) ? needed : [needed];
    this.#update();
  }

  // Something the list shows changed: what is loaded is out of date.
  changed() {
    this.#version += 1;
    this.#update();
  }

  // What is loaded is out of date, but is asked for again only by the next show() (a view that
  // reopens and says what it shows once it stands).
  stale() {
    this.#version += 1;
  }

  // Row `index` of the list, if the latest answer holds it.
  row(index: number): Row | undefined {
    const answer = this.answer;
    if (!answer) return undefined;
    for (const part of answer.windows) {
      const row = part.rows[index - part.from];
      if (row !== undefined) return row;
    }
    return undefined;
  }

  #update() {
    const current = { list: this.#list, version: this.#version };
    const spans = nextRequest(
      this.#needed,
      current,
      this.#loaded,
      this.#pending,
      this.#options.block,
    );
    if (spans) void this.#fetch({ ...current, spans });
  }

  async #fetch(request: WindowRequest) {
    this.#pending = request;
    let answer: Answer;
    try {
      answer = await this.#options.ask(request.spans);
    } catch (error) {
      // Not asked again at once: the next change, scroll or list asks again.
      if (this.#pending === request) this.#pending = null;
      this.#options.failed?.(error);
      return;
    }
    if (this.#pending === request) this.#pending = null;
    const list = this.#options.listOf?.(answer, request.list) ?? request.list;
    if (list !== this.#list && request.list !== this.#list) return;
    this.#loaded = { ...request, list: this.#list };
    this.#options.taken?.(answer);
    this.answer = answer;
    this.#update();
  }
}
