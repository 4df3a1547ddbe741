// @vitest-environment node
import { describe, expect, it } from "vitest";
import { BridgeCode } from "../src/bridge/errors";
import type { StreamMessage } from "../src/bridge/messages";
import { serveTransport } from "../src/bridge/serve_transport";
import type { Scope, Transport, TransportSink } from "../src/bridge/transport";
import { windowTransport } from "../src/bridge/window_transport";

function recordingSink() {
  const received: StreamMessage[] = [];
  const ended: string[] = [];
  const connection: boolean[] = [];
  const sink: TransportSink = {
    receive: (message) => received.push(message),
    sessionEnded: (session) => ended.push(session),
    connectionChanged: (connected) => connection.push(connected),
  };
  return { sink, received, ended, connection };
}

describe("window transport", () => {
  it("takes over queued messages first, in order, then receives live ones", async () => {
    const posted: string[] = [];
    const scope = {
      __tikraInbox: [
        { type: "event", name: "a", payload: 1 },
        { type: "event", name: "b", payload: 2 },
      ],
    } as unknown as Scope;
    const { sink, received } = recordingSink();
    const transport = windowTransport(scope, {
      postMessage: (text) => posted.push(text),
    });
    transport.start(sink);
    scope.__tikraReceive!({ type: "reply", id: 1, ok: true, value: null });

    expect(
      received.map((message) =>
        message.type === "event" ? message.name : message.type,
      ),
    ).toEqual(["a", "b", "reply"]);
    expect(scope.__tikraInbox).toBeUndefined();
    await transport.send({ id: 7, command: "app_info", args: {} });
    expect(posted).toEqual(['{"id":7,"command":"app_info","args":{}}']);
  });
});

// The browser side of serve mode, played by the test: the EventSources the page opens (the
// test feeds the last one), a fetch that answers with what the test queued, the tab's
// sessionStorage, page lifecycle events and timers the test runs by hand.
class FakeEventSource {
  static readonly CLOSED = 2;
  static opened: FakeEventSource[] = [];
  readyState = 1;
  onmessage: ((event: { data: string }) => void) | null = null;
  onerror: (() => void) | null = null;

  constructor(readonly url: string) {
    FakeEventSource.opened.push(this);
  }

  static get last(): FakeEventSource {
    return FakeEventSource.opened[FakeEventSource.opened.length - 1];
  }

  push(message: unknown) {
    this.readyState = 1;
    this.onmessage?.({ data: JSON.stringify(message) });
  }

  // closed: the browser gave up (the host refused the stream); else it reconnects by itself.
  drop(closed: boolean) {
    this.readyState = closed ? FakeEventSource.CLOSED : 0;
    this.onerror?.();
  }
}

function serveScope(answers: Response[] = [], stored: string | null = null) {
  FakeEventSource.opened = [];
  const requests: Array<{ url: string; body: string }> = [];
  const storage = new Map<string, string>();
  if (stored !== null) storage.set("tikranext-bridge-session", stored);
  const listeners = new Map<string, (event: unknown) => void>();
  const timers: Array<{ run: () => void; ms: number }> = [];
  const scope = {
    EventSource: FakeEventSource,
    fetch: async (url: string, init: RequestInit) => {
      requests.push({ url, body: String(init.body) });
      return answers.shift() ?? new Response(null, { status: 202 });
    },
    sessionStorage: {
      getItem: (key: string) => storage.get(key) ?? null,
      setItem: (key: string, value: string) => storage.set(key, value),
      removeItem: (key: string) => storage.delete(key),
    },
    addEventListener: (name: string, listener: (event: unknown) => void) =>
      listeners.set(name, listener),
    setTimeout: (run: () => void, ms: number) => timers.push({ run, ms }),
  } as unknown as Scope;
  const lifecycle = (name: string, persisted = false) =>
    listeners.get(name)?.({ persisted });
  const handedOver = () => storage.get("tikranext-bridge-session") ?? null;
  return { scope, requests, timers, lifecycle, handedOver };
}

function startServe(scope: Scope) {
  const transport = serveTransport(scope);
  const recorded = recordingSink();
  transport.start(recorded.sink);
  return { transport, ...recorded };
}

const tick = () => new Promise((resolve) => setTimeout(resolve, 0));
const call = (transport: Transport, id = 1) =>
  transport.send({ id, command: "app_info", args: {} });

describe("serve transport", () => {
  it("waits for hello, posts on that session, and reports the host's refusal code", async () => {
    const refusal = new Response(
      '{"error":"unknownSession","message":"gone"}',
      { status: 404 },
    );
    const { scope, requests } = serveScope([
      new Response(null, { status: 202 }),
      refusal,
    ]);
    const { transport, received } = startServe(scope);
    const stream = FakeEventSource.last;
    expect(stream.url).toBe("/bridge/events");

    const first = call(transport);
    await tick();
    expect(requests).toEqual([]);
    stream.push({ type: "hello", session: "a b" });
    expect(await first).toBe("a b");
    expect(requests[0]).toEqual({
      url: "/bridge/invoke?session=a%20b",
      body: '{"id":1,"command":"app_info","args":{}}',
    });

    await expect(call(transport, 2)).rejects.toBe("unknownSession");
    stream.push({ type: "reply", id: 1, ok: true, value: null });
    expect(received).toEqual([{ type: "reply", id: 1, ok: true, value: null }]);
  });

  it.each([
    ["an HTML page", new Response("<html>", { status: 500 })],
    [
      "a body without error code",
      new Response('{"message":"x"}', { status: 400 }),
    ],
  ])("maps a refusal with %s to transportFailed", async (_case, answer) => {
    const { scope } = serveScope([answer]);
    const { transport } = startServe(scope);
    FakeEventSource.last.push({ type: "hello", session: "s" });
    await expect(call(transport)).rejects.toBe(BridgeCode.transportFailed);
  });

  it.each([
    ["the browser reconnects by itself", false, 1],
    ["the host refused the stream", true, 2],
  ])(
    "reports a lost stream, refuses calls until a host answers again, then reports it back: %s",
    async (_case, refused, streams) => {
      const { scope, requests, timers } = serveScope();
      const { transport, ended, connection } = startServe(scope);
      FakeEventSource.last.push({ type: "hello", session: "old" });
      FakeEventSource.last.drop(refused);
      expect(ended).toEqual(["old"]);
      expect(connection).toEqual([false]);

      await expect(call(transport)).rejects.toBe(BridgeCode.sessionLost);
      expect(requests).toEqual([]);
      // Only a stream the browser gave up on is reopened here, a few seconds later.
      expect(timers.map((timer) => timer.ms)).toEqual(refused ? [3000] : []);
      timers.splice(0).forEach((timer) => timer.run());
      expect(FakeEventSource.opened.length).toBe(streams);
      expect(FakeEventSource.last.url).toBe("/bridge/events");

      FakeEventSource.last.push({ type: "hello", session: "new" });
      expect(connection).toEqual([false, true]);
      expect(await call(transport, 2)).toBe("new");
      expect(transport.available()).toBe(true);
    },
  );

  it("gives up with desktopOnly when the stream closes before any hello", async () => {
    const { scope, timers } = serveScope();
    const { transport, connection } = startServe(scope);
    const waiting = call(transport);
    FakeEventSource.last.drop(true);
    await expect(waiting).rejects.toBe(BridgeCode.desktopOnly);
    await expect(call(transport, 2)).rejects.toBe(BridgeCode.desktopOnly);
    expect(transport.available()).toBe(false);
    expect(connection).toEqual([]);
    expect(timers).toEqual([]);
  });

  it("hands the session to the tab's next page only as the page goes", () => {
    const { scope, lifecycle, handedOver } = serveScope([], "predecessor");
    startServe(scope);
    expect(FakeEventSource.last.url).toBe(
      "/bridge/events?replaces=predecessor",
    );
    // Taken out at once, so a tab duplicated from this live page names no session.
    expect(handedOver()).toBeNull();

    lifecycle("pagehide");
    expect(handedOver()).toBeNull();
    lifecycle("pageshow");
    FakeEventSource.last.push({ type: "hello", session: "mine" });
    expect(handedOver()).toBeNull();
    lifecycle("pagehide");
    expect(handedOver()).toBe("mine");
    // Restored from the browser's page cache: this page lives on with its session.
    lifecycle("pageshow", true);
    expect(handedOver()).toBeNull();
  });
});
