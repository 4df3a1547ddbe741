// @vitest-environment node
import { describe, expect, it } from "vitest";
import { Bridge, Channel } from "../src/bridge/client";
import { BridgeCode } from "../src/bridge/errors";
import type { BridgeRequest, StreamMessage } from "../src/bridge/messages";
import type { Transport, TransportSink } from "../src/bridge/transport";

// A transport the test drives by hand: it records what the page sends, accepts each request on
// the current session, and lets the test play the host's stream.
class FakeTransport implements Transport {
  readonly mode = "serve";
  readonly sent: string[] = [];
  session = "s1";
  refuse: unknown = null;
  #sink: TransportSink | null = null;
  #accepts: Array<() => void> = [];
  holdAcceptance = false;

  start(sink: TransportSink) {
    this.#sink = sink;
  }

  send(request: BridgeRequest): Promise<string> {
    this.sent.push(JSON.stringify(request));
    if (this.refuse !== null) return Promise.reject(this.refuse);
    const session = this.session;
    if (!this.holdAcceptance) return Promise.resolve(session);
    return new Promise((resolve) => this.#accepts.push(() => resolve(session)));
  }

  available() {
    return true;
  }

  host(message: StreamMessage) {
    this.#sink!.receive(message);
  }

  endSession(session: string) {
    this.#sink!.sessionEnded(session);
  }

  connection(connected: boolean) {
    this.#sink!.connectionChanged(connected);
  }

  acceptHeld() {
    this.#accepts.splice(0).forEach((accept) => accept());
  }

  request(index: number): BridgeRequest {
    return JSON.parse(this.sent[index]) as BridgeRequest;
  }
}

async function settled<T>(promise: Promise<T>) {
  return promise.then(
    (value) => ({ ok: true, value }),
    (error: unknown) => ({ ok: false, error }),
  );
}

describe("Bridge", () => {
  it("matches replies to their calls by id, whatever the order, and passes errors unchanged", async () => {
    const transport = new FakeTransport();
    const bridge = new Bridge(transport);
    const first = settled(bridge.invoke("app_info"));
    const second = settled(bridge.invoke("backup_list", { folder: "/tmp" }));
    const third = settled(bridge.invoke("mail_send", { request: {} }));
    await Promise.resolve();
    const [a, b, c] = [0, 1, 2].map((index) => transport.request(index));
    expect(new Set([a.id, b.id, c.id]).size).toBe(3);
    expect(b).toEqual({
      id: b.id,
      command: "backup_list",
      args: { folder: "/tmp" },
    });
    expect(a.args).toEqual({});

    transport.host({
      type: "reply",
      id: c.id,
      ok: false,
      error: { error: "authFailed", stage: "auth" },
    });
    transport.host({
      type: "reply",
      id: b.id,
      ok: false,
      error: "folderMissing",
    });
    transport.host({
      type: "reply",
      id: a.id,
      ok: true,
      value: { name: "TikraNext" },
    });
    transport.host({
      type: "reply",
      id: a.id,
      ok: true,
      value: "a second reply changes nothing",
    });

    expect(await first).toEqual({ ok: true, value: { name: "TikraNext" } });
    expect(await second).toEqual({ ok: false, error: "folderMissing" });
    expect(await third).toEqual({
      ok: false,
      error: { error: "authFailed", stage: "auth" },
    });
  });

  it("delivers channel messages in order while the call is open and none after it settled", async () => {
    const transport = new FakeTransport();
    const bridge = new Bridge(transport);
    const progress = new Channel<{ downloaded: number }>();
    const other = new Channel();
    const heard: number[] = [];
    const otherHeard: unknown[] = [];
    progress.onmessage = (message) => heard.push(message.downloaded);
    other.onmessage = (message) => otherHeard.push(message);

    const call = bridge.invoke("update_install", { onProgress: progress });
    await Promise.resolve();
    const request = transport.request(0);
    expect(request.args).toEqual({
      onProgress: { __tikraChannel: progress.id },
    });

    for (const downloaded of [10, 50, 100]) {
      transport.host({
        type: "channel",
        channel: progress.id,
        message: { downloaded },
      });
    }
    transport.host({
      type: "channel",
      channel: other.id,
      message: "not passed to any call",
    });
    transport.host({ type: "reply", id: request.id, ok: true, value: null });
    transport.host({
      type: "channel",
      channel: progress.id,
      message: { downloaded: 999 },
    });

    await call;
    expect(heard).toEqual([10, 50, 100]);
    expect(otherHeard).toEqual([]);
  });

  it("hands events to every current subscriber until it unsubscribes", () => {
    const transport = new FakeTransport();
    const live = new Bridge(transport);
    const first: unknown[] = [];
    const second: unknown[] = [];
    live.onEvent((event) => first.push(event));
    const stop = live.onEvent((event) => second.push(event.name));

    transport.host({
      type: "event",
      name: "state-changed",
      payload: { revision: 4 },
    });
    stop();
    transport.host({ type: "event", name: "notice", payload: { text: "x" } });

    expect(first).toEqual([
      { name: "state-changed", payload: { revision: 4 } },
      { name: "notice", payload: { text: "x" } },
    ]);
    expect(second).toEqual(["state-changed"]);
  });

  it("tells connection listeners when the host is lost and when one answers again", () => {
    const transport = new FakeTransport();
    const bridge = new Bridge(transport);
    const heard: boolean[] = [];
    const stop = bridge.onConnection((connected) => heard.push(connected));
    expect(bridge.connected).toBe(true);

    transport.connection(false);
    expect(bridge.connected).toBe(false);
    transport.connection(true);
    stop();
    transport.connection(false);

    expect(heard).toEqual([false, true]);
    expect(bridge.connected).toBe(false);
  });

  it("rejects the calls of a session that ended, including one accepted just before", async () => {
    const transport = new FakeTransport();
    const bridge = new Bridge(transport);
    const open = settled(bridge.invoke("git_activity_log", { request: {} }));
    await Promise.resolve();
    transport.holdAcceptance = true;
    const late = settled(bridge.invoke("app_info"));
    await Promise.resolve();

    transport.endSession("s1");
    transport.acceptHeld();
    transport.session = "s2";
    transport.holdAcceptance = false;
    const fresh = bridge.invoke("app_info");
    await Promise.resolve();
    transport.host({
      type: "reply",
      id: transport.request(2).id,
      ok: true,
      value: 1,
    });

    expect(await open).toEqual({ ok: false, error: BridgeCode.sessionLost });
    expect(await late).toEqual({ ok: false, error: BridgeCode.sessionLost });
    expect(await fresh).toBe(1);
  });

  it("rejects with the transport's value when a request is not accepted", async () => {
    const transport = new FakeTransport();
    transport.refuse = "unknownSession";
    const bridge = new Bridge(transport);
    await expect(bridge.invoke("app_info")).rejects.toBe("unknownSession");
  });

  it("refuses every call without a host", async () => {
    const bridge = new Bridge(null);
    expect(bridge.available).toBe(false);
    await expect(bridge.invoke("app_info")).rejects.toBe(
      BridgeCode.desktopOnly,
    );
  });
});
