// Notices the host sends on its own, outside any operation of this page: a change of this page
// that was undone because another window or process changed the same data first.
import type { HostNotice } from "../bridge/api";
import { onEvent } from "../bridge/client";
import { showNotice } from "./notices.svelte";

// Shows each until the returned function is called.
export function followHostNotices(): () => void {
  return onEvent((event) => {
    if (event.name !== "notice") return;
    const notice = event.payload as HostNotice;
    showNotice(notice.message, { type: notice.type });
  });
}
