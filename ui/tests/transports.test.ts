import { describe, expect, it } from "vitest";
import { BridgeCode } from "../src/bridge/errors";
import type { StreamMessage } from "../src/bridge/messages";
import { serveTransport } from "../src/bridge/serve_transport";
import type { Scope, TransportSink } from "../src/bridge/transport";
import { windowTransport } from "../src/bridge/window_transport";

function recordingSink() {
  const received: StreamMessage[] = [];
  const ended: string[] = [];
  const sink: TransportSink = {
    receive: (message) => received.push(message),
    sessionEnded: (session) => ended.push(session),
  };
  return { sink, received, ended };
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

// The browser side of serve mode, played by the test: one EventSource the test feeds and a
// fetch that answers with what the test queued.
class FakeEventSource {
  static readonly CLOSED = 2;
  static last: FakeEventSource | null = null;
  readyState = 1;
  onmessage: ((event: { data: string }) => void) | null = null;
  onerror: (() => void) | null = null;

  constructor(readonly url: string) {
    FakeEventSource.last = this;
  }

  push(message: unknown) {
    this.onmessage?.({ data: JSON.stringify(message) });
  }

  drop(closed: boolean) {
    this.readyState = closed ? FakeEventSource.CLOSED : 0;
    this.onerror?.();
  }
}

function serveScope(answers: Response[]) {
  const requests: Array<{ url: string; body: string }> = [];
  const scope = {
    EventSource: FakeEventSource,
    fetch: async (url: string, init: RequestInit) => {
      requests.push({ url, body: String(init.body) });
      return answers.shift() ?? new Response(null, { status: 202 });
    },
  } as unknown as Scope;
  return { scope, requests };
}

const tick = () => new Promise((resolve) => setTimeout(resolve, 0));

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
    const transport = serveTransport(scope);
    const { sink, received } = recordingSink();
    transport.start(sink);
    const stream = FakeEventSource.last!;
    expect(stream.url).toBe("/bridge/events");

    const first = transport.send({ id: 1, command: "app_info", args: {} });
    await tick();
    expect(requests).toEqual([]);
    stream.push({ type: "hello", session: "a b" });
    expect(await first).toBe("a b");
    expect(requests[0]).toEqual({
      url: "/bridge/invoke?session=a%20b",
      body: '{"id":1,"command":"app_info","args":{}}',
    });

    await expect(
      transport.send({ id: 2, command: "x", args: {} }),
    ).rejects.toBe("unknownSession");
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
    const transport = serveTransport(scope);
    transport.start(recordingSink().sink);
    FakeEventSource.last!.push({ type: "hello", session: "s" });
    await expect(
      transport.send({ id: 1, command: "x", args: {} }),
    ).rejects.toBe(BridgeCode.transportFailed);
  });

  it("ends the session when the stream drops and sends later calls on the next one", async () => {
    const { scope, requests } = serveScope([]);
    const transport = serveTransport(scope);
    const { sink, ended } = recordingSink();
    transport.start(sink);
    const stream = FakeEventSource.last!;
    stream.push({ type: "hello", session: "old" });
    stream.drop(false);
    expect(ended).toEqual(["old"]);

    const waiting = transport.send({ id: 3, command: "app_info", args: {} });
    await tick();
    expect(requests).toEqual([]);
    stream.push({ type: "hello", session: "new" });
    expect(await waiting).toBe("new");
    stream.push({ type: "hello", session: "newer" });
    expect(ended).toEqual(["old", "new"]);
    expect(transport.available()).toBe(true);
  });

  it("gives up with desktopOnly when the stream closes before any hello", async () => {
    const { scope } = serveScope([]);
    const transport = serveTransport(scope);
    transport.start(recordingSink().sink);
    const waiting = transport.send({ id: 1, command: "app_info", args: {} });
    FakeEventSource.last!.drop(true);
    await expect(waiting).rejects.toBe(BridgeCode.desktopOnly);
    await expect(
      transport.send({ id: 2, command: "app_info", args: {} }),
    ).rejects.toBe(BridgeCode.desktopOnly);
    expect(transport.available()).toBe(false);
  });
});
