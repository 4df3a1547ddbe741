// The main view's one notice: what the last operation reported. A new notice replaces the
// current one and restarts its time; a notice with an action stays longer so there is time to
// reach the button. `runOperation` is the guard every user operation runs in: it turns the
// host's answer or refusal into the notice the user sees.
import { t, type TextParams } from "../i18n";

export type NoticeType = "success" | "info" | "error";

export interface NoticeAction {
  label: string;
  handler: () => unknown;
}

export interface Notice {
  id: number;
  message: string;
  type: NoticeType;
  action?: NoticeAction;
}

export const NOTICE_MS = 3500;
export const NOTICE_WITH_ACTION_MS = 8000;

let current = $state<Notice | null>(null);
let nextId = 1;
let timer: ReturnType<typeof setTimeout> | undefined;

export function currentNotice(): Notice | null {
  return current;
}

export function showNotice(
  message: string,
  options: { type?: NoticeType; action?: NoticeAction } = {},
) {
  clearTimeout(timer);
  const notice: Notice = {
    id: nextId++,
    message,
    type: options.type ?? "success",
    action: options.action,
  };
  current = notice;
  timer = setTimeout(
    () => {
      if (current?.id === notice.id) current = null;
    },
    notice.action ? NOTICE_WITH_ACTION_MS : NOTICE_MS,
  );
}

export function dismissNotice() {
  clearTimeout(timer);
  current = null;
}

// The action closes its notice first; whatever the handler then reports (or its failure)
// becomes the next notice.
export async function runNoticeAction() {
  const action = current?.action;
  dismissNotice();
  if (!action) return;
  try {
    await action.handler();
  } catch (error) {
    showNotice(failureText(error), { type: "error" });
  }
}

// A refusal of the core carries its text already in the interface language; bridge texts and
// bare codes are for developers, so the user sees the general sentence instead.
export function failureText(error: unknown): string {
  if (typeof error === "object" && error !== null) {
    const message = (error as { message?: unknown }).message;
    if (typeof message === "string" && message.trim() !== "") return message;
  }
  return t("app.notices.fallbackError");
}

// A notice the host sends: a text key with its parameters, and the sentences that follow it
// (each counting its own thing, so each takes the plural form of its own count). `type` "info"
// marks an operation that did only part of what was asked.
interface AnswerNotice {
  key: string;
  params?: TextParams;
  then?: AnswerNotice[];
  type?: string;
}

function isAnswerNotice(notice: unknown): notice is AnswerNotice {
  return (
    typeof notice === "object" &&
    notice !== null &&
    typeof (notice as { key?: unknown }).key === "string"
  );
}

function noticeOf(answer: unknown): AnswerNotice | null {
  if (typeof answer !== "object" || answer === null) return null;
  const notice = (answer as { notice?: unknown }).notice;
  return isAnswerNotice(notice) ? notice : null;
}

function noticeText(notice: AnswerNotice): string {
  const following = Array.isArray(notice.then)
    ? notice.then.filter(isAnswerNotice)
    : [];
  return [notice, ...following]
    .map((part) => t(part.key, part.params))
    .join(" ");
}

export interface OperationOptions {
  // Shown on success when the answer brings no notice of its own.
  successText?: string;
}

// Runs one user operation: the answer's notice (else `successText`) on success, the refusal
// as an error notice otherwise. Resolves with the answer, or undefined when refused, so
// callers branch on the result and never need their own catch.
export async function runOperation<T>(
  call: Promise<T> | (() => Promise<T>),
  options: OperationOptions = {},
): Promise<T | undefined> {
  let answer: T;
  try {
    answer = await (typeof call === "function" ? call() : call);
  } catch (error) {
    showNotice(failureText(error), { type: "error" });
    return undefined;
  }
  const notice = noticeOf(answer);
  if (notice)
    showNotice(noticeText(notice), {
      type: notice.type === "info" ? "info" : "success",
    });
  else if (options.successText) showNotice(options.successText);
  return answer;
}
