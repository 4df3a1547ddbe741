// Window mode: requests go to the web view's script message handler as JSON strings; the host
// evaluates `window.__tikraReceive(message)` for each stream message. A user script of the host
// queues messages in `window.__tikraInbox` until the page takes over the receiver, so nothing
// sent before the app loaded is lost. A page load is one session for its whole life.
import { BridgeCode } from "./errors";
import type { StreamMessage } from "./messages";
import type { Scope, Transport } from "./transport";

const SESSION = "window";

export function windowTransport(
  scope: Window,
  handler: TikraMessageHandler,
): Transport {
  return {
    mode: "window",
    start(sink) {
      const queued = scope.__tikraInbox ?? [];
      scope.__tikraInbox = undefined;
      scope.__tikraReceive = (message) =>
        sink.receive(message as StreamMessage);
      for (const message of queued) sink.receive(message as StreamMessage);
    },
    async send(request) {
      try {
        handler.postMessage(JSON.stringify(request));
      } catch {
        throw BridgeCode.transportFailed;
      }
      return SESSION;
    },
    available: () => true,
  };
}
