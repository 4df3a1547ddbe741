// Serve mode: the host's stream arrives as server-sent events from /bridge/events, starting with
// `hello` and the session id; requests are POSTed to /bridge/invoke?session=<id>. The access
// token travels in the cookie the host set when the page was opened, so no code here sees it.
//
// When the stream drops, its session is over: the host gives a reconnecting stream a new
// session, so calls sent on the old one are reported lost at once and new calls wait for the
// next `hello`. A stream that closes for good before any `hello` means no host serves this page.
import { BridgeCode } from "./errors";
import type { HelloMessage, StreamMessage } from "./messages";
import type { Scope, Transport, TransportSink } from "./transport";

interface Waiter {
  resolve(session: string): void;
  reject(error: unknown): void;
}

async function rejectionOf(response: Response): Promise<unknown> {
  try {
    const body: unknown = await response.json();
    const code = (body as { error?: unknown } | null)?.error;
    if (typeof code === "string") return code;
  } catch {
    // Not the host's JSON error body; the generic code below says enough.
  }
  return BridgeCode.transportFailed;
}

export function serveTransport(scope: Scope): Transport {
  let session: string | null = null;
  let everConnected = false;
  let closedCode: string | null = null;
  let waiters: Waiter[] = [];

  function settleWaiters(action: (waiter: Waiter) => void) {
    const current = waiters;
    waiters = [];
    current.forEach(action);
  }

  function onHello(hello: HelloMessage, sink: TransportSink) {
    if (session !== null && session !== hello.session)
      sink.sessionEnded(session);
    session = hello.session;
    everConnected = true;
    settleWaiters((waiter) => waiter.resolve(hello.session));
  }

  function onDrop(source: EventSource, sink: TransportSink) {
    if (session !== null) {
      const ended = session;
      session = null;
      sink.sessionEnded(ended);
    }
    if (source.readyState === scope.EventSource.CLOSED) {
      closedCode = everConnected
        ? BridgeCode.transportFailed
        : BridgeCode.desktopOnly;
      settleWaiters((waiter) => waiter.reject(closedCode));
    }
  }

  function currentSession(): Promise<string> {
    if (session !== null) return Promise.resolve(session);
    if (closedCode !== null) return Promise.reject(closedCode);
    return new Promise((resolve, reject) => waiters.push({ resolve, reject }));
  }

  return {
    mode: "serve",
    start(sink) {
      const source = new scope.EventSource("/bridge/events");
      source.onmessage = (event: MessageEvent<string>) => {
        let message: StreamMessage;
        try {
          message = JSON.parse(event.data) as StreamMessage;
        } catch {
          return;
        }
        if (message.type === "hello") onHello(message, sink);
        else sink.receive(message);
      };
      source.onerror = () => onDrop(source, sink);
    },
    async send(request) {
      const target = await currentSession();
      let response: Response;
      try {
        response = await scope.fetch(
          `/bridge/invoke?session=${encodeURIComponent(target)}`,
          {
            method: "POST",
            headers: { "Content-Type": "application/json" },
            body: JSON.stringify(request),
          },
        );
      } catch {
        throw BridgeCode.transportFailed;
      }
      if (response.status !== 202) throw await rejectionOf(response);
      return target;
    },
    available: () => closedCode !== BridgeCode.desktopOnly,
  };
}
