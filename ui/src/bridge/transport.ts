// How requests reach the host and the host's stream reaches the page. The client sees only
// this contract; which transport serves it is decided once, when the page starts:
// - window mode: the desktop window's script message handler `tikra` is present;
// - serve mode: the page came over http(s) from the host's loopback server;
// - neither: a plain page without a host; every call is refused with `desktopOnly`.
import type { BridgeRequest, StreamMessage } from "./messages";
import { serveTransport } from "./serve_transport";
import { windowTransport } from "./window_transport";

// The browser globals a transport uses; tests hand in their own.
export type Scope = Window & typeof globalThis;

export interface TransportSink {
  // Every host message except `hello`, in stream order.
  receive(message: StreamMessage): void;
  // The stream of `session` is gone: no call sent on it will be answered.
  sessionEnded(session: string): void;
  // false: the page lost its host after having had a session; true: a host answers it again,
  // on a new session that holds nothing of the lost one. Only serve mode can lose its host: a
  // window's page goes with its host.
  connectionChanged(connected: boolean): void;
}

export interface Transport {
  readonly mode: "window" | "serve";
  // Starts receiving; called once, before the first send.
  start(sink: TransportSink): void;
  // Hands a request to the host. Resolves with the session it was sent on once the host has
  // accepted it (the reply follows on the stream); rejects with an error value otherwise.
  send(request: BridgeRequest): Promise<string>;
  // False once it is known that no host answers this page.
  available(): boolean;
}

export function detectTransport(scope: Scope = window): Transport | null {
  const handler = scope.webkit?.messageHandlers?.tikra;
  if (handler) return windowTransport(scope, handler);
  const overHttp =
    scope.location.protocol === "http:" || scope.location.protocol === "https:";
  if (overHttp && typeof scope.EventSource === "function")
    return serveTransport(scope);
  return null;
}
