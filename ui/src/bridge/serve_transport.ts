// Serve mode: the host's stream arrives as server-sent events from /bridge/events, starting with
// `hello` and the session id; requests are POSTed to /bridge/invoke?session=<id>. The access
// token travels in the cookie the host set when the page was opened, so no code here sees it.
//
// A stream that closes for good before any `hello` means no host serves this page. Once the page
// had a session, a dropped stream is a lost connection: the session is over (calls sent on it
// are reported lost, new calls are refused at once), the page is told, and the stream keeps
// being reopened: by the browser after a dropped connection, by this code every RETRY_MS after
// a refusal. A `hello` after that tells the page its host is back, on a new session that holds
// nothing of the old one.
//
// A page that goes (a reload, another address in the tab) leaves its session id in the tab's
// sessionStorage, and the tab's next page opens its stream with `?replaces=<id>`, so the host
// frees the old session even before it noticed the old connection close. The id is written
// only as the page goes and taken out as the next one starts: a tab duplicated from a live page
// copies the tab's storage and must not end that page's session.
import { BridgeCode } from "./errors";
import type { HelloMessage, StreamMessage } from "./messages";
import type { Scope, Transport, TransportSink } from "./transport";

const HANDOVER_KEY = "tikranext-bridge-session";
const RETRY_MS = 3000;

interface Waiter {
  resolve(session: string): void;
  reject(error: unknown): void;
}

// connecting: no hello yet; open: a session; lost: had one, waiting for the host again;
// absent: no host serves this page.
type Phase = "connecting" | "open" | "lost" | "absent";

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

// Storage may be switched off; the handover is then simply skipped.
function takePredecessor(scope: Scope): string | null {
  try {
    const session = scope.sessionStorage.getItem(HANDOVER_KEY);
    scope.sessionStorage.removeItem(HANDOVER_KEY);
    return session;
  } catch {
    return null;
  }
}

function handOver(scope: Scope, session: string | null) {
  try {
    if (session === null) scope.sessionStorage.removeItem(HANDOVER_KEY);
    else scope.sessionStorage.setItem(HANDOVER_KEY, session);
  } catch {
    // See takePredecessor.
  }
}

function eventsAddress(predecessor: string | null): string {
  return predecessor === null
    ? "/bridge/events"
    : `/bridge/events?replaces=${encodeURIComponent(predecessor)}`;
}

export function serveTransport(scope: Scope): Transport {
  let session: string | null = null;
  let phase: Phase = "connecting";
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
    const wasLost = phase === "lost";
    phase = "open";
    settleWaiters((waiter) => waiter.resolve(hello.session));
    if (wasLost) sink.connectionChanged(true);
  }

  function onDrop(source: EventSource, sink: TransportSink) {
    if (session !== null) {
      const ended = session;
      session = null;
      sink.sessionEnded(ended);
    }
    const closed = source.readyState === scope.EventSource.CLOSED;
    if (phase === "open") {
      phase = "lost";
      sink.connectionChanged(false);
    } else if (phase === "connecting" && closed) {
      phase = "absent";
      settleWaiters((waiter) => waiter.reject(BridgeCode.desktopOnly));
    }
    if (phase === "lost" && closed)
      scope.setTimeout(() => open(eventsAddress(null), sink), RETRY_MS);
  }

  function open(address: string, sink: TransportSink) {
    const source = new scope.EventSource(address);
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
  }

  function currentSession(): Promise<string> {
    if (session !== null) return Promise.resolve(session);
    if (phase === "absent") return Promise.reject(BridgeCode.desktopOnly);
    if (phase === "lost") return Promise.reject(BridgeCode.sessionLost);
    return new Promise((resolve, reject) => waiters.push({ resolve, reject }));
  }

  return {
    mode: "serve",
    start(sink) {
      open(eventsAddress(takePredecessor(scope)), sink);
      scope.addEventListener("pagehide", () => handOver(scope, session));
      // Back from the browser's page cache: the page lives on and keeps its own session.
      scope.addEventListener("pageshow", (event: PageTransitionEvent) => {
        if (event.persisted) handOver(scope, null);
      });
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
    available: () => phase !== "absent",
  };
}
