// Decides when a live-help tooltip shows and what it says. It listens on the document for
// pointer and focus moves onto elements with a `data-help` id and hands the tooltip to show (or
// null) to its `show` callback; rendering and positioning are the component's.
//
// Timing: a hovered control gets its tooltip after the configured delay, a keyboard-focused
// one at once (the user asked for that control by moving to it). Buttons in the header get a
// quick label at once as well, since their icons say little on their own. Pointer-out, blur,
// Escape (and any other key but the focus-moving ones), a press, scroll and resize hide it.
import { on } from "svelte/events";
import { t } from "../i18n";
import type { HelpContext, HelpPlacement } from "./help_entry";
import { helpRegistry, type HelpRegistry } from "./registry";
import { tipText } from "./tip_text";

export interface LiveHelpConfig {
  enabled: boolean;
  delayMs: number;
  showDisabledHints: boolean;
}

export interface TipView {
  id: string;
  anchor: Element;
  title: string;
  body: string;
  live: string | null;
  lock: string | null;
  quick: boolean;
  placement: HelpPlacement;
}

export interface TipControllerOptions {
  config: () => LiveHelpConfig;
  show: (view: TipView | null) => void;
  registry?: HelpRegistry;
}

const HELP_SELECTOR = "[data-help]";
const DISABLED_SELECTOR = ':disabled, [aria-disabled="true"]';
const DEFAULT_DELAY_MS = 450;
const FOCUS_KEYS = new Set(["Tab", "Shift", "Control", "Alt", "Meta"]);

function helpAnchor(target: EventTarget | null): Element | null {
  return target instanceof Element ? target.closest(HELP_SELECTOR) : null;
}

// The disabled control the anchor stands for: itself, or (for a wrapper around a disabled
// button, which gets no pointer events of its own) the disabled control inside it.
function lockedControl(anchor: Element): Element | null {
  return anchor.matches(DISABLED_SELECTOR)
    ? anchor
    : anchor.querySelector(DISABLED_SELECTOR);
}

function lockText(anchor: Element): string | null {
  const control = lockedControl(anchor);
  if (!control) return null;
  const reason =
    control.getAttribute("data-lock-reason") ??
    anchor.getAttribute("data-lock-reason");
  return reason === "no-project"
    ? t("liveHelp.noProject")
    : t("liveHelp.locked");
}

function accessibleLabel(anchor: Element): string {
  return (
    anchor.getAttribute("aria-label") ??
    anchor.getAttribute("title") ??
    anchor.textContent ??
    ""
  ).trim();
}

export class TipController {
  #doc: Document;
  #options: TipControllerOptions;
  #registry: HelpRegistry;
  #anchor: Element | null = null;
  #pending: ReturnType<typeof setTimeout> | null = null;
  #keyboard = false;
  // The control last pressed: its help stays away until the pointer leaves it, since the user
  // evidently knows what it is for.
  #pressed: Element | null = null;

  constructor(doc: Document, options: TipControllerOptions) {
    this.#doc = doc;
    this.#options = options;
    this.#registry = options.registry ?? helpRegistry;
  }

  // Starts listening; the returned function stops it and hides any tooltip. The listeners are
  // Svelte's (`on`), so that an event the browser fires while the page is being redrawn (the
  // focus leaving a list row that is being moved) may change what the tooltip shows.
  attach(): () => void {
    const doc = this.#doc;
    const view = doc.defaultView;
    const listeners: [EventTarget | null, string, EventListener, boolean][] = [
      [doc, "pointerover", (e) => this.#pointerOver(e as PointerEvent), false],
      [doc, "pointerout", (e) => this.#pointerOut(e as PointerEvent), false],
      [doc, "pointerdown", (e) => this.#pointerDown(e), true],
      [doc, "focusin", (e) => this.#focusIn(e), false],
      [doc, "focusout", (e) => this.#focusOut(e as FocusEvent), false],
      [doc, "keydown", (e) => this.#keyDown(e as KeyboardEvent), true],
      [doc, "scroll", () => this.hide(), true],
      [view, "resize", () => this.hide(), false],
    ];
    const stops = listeners.flatMap(([target, name, listener, capture]) =>
      target ? [on(target, name, listener, { capture })] : [],
    );
    return () => {
      for (const stop of stops) stop();
      this.hide();
    };
  }

  hide() {
    this.#cancelPending();
    if (this.#anchor === null) return;
    this.#anchor = null;
    this.#options.show(null);
  }

  #pointerDown(event: Event) {
    this.#keyboard = false;
    this.#pressed = helpAnchor(event.target);
    this.hide();
  }

  #pointerOver(event: PointerEvent) {
    const anchor = helpAnchor(event.target);
    if (anchor && anchor !== this.#anchor && anchor !== this.#pressed)
      this.#begin(anchor, false);
  }

  #pointerOut(event: PointerEvent) {
    const next = event.relatedTarget;
    const within = (element: Element | null) =>
      element !== null && next instanceof Node && element.contains(next);
    if (this.#pressed && !within(this.#pressed)) this.#pressed = null;
    const anchor = this.#anchor;
    if (!anchor || !anchor.contains(event.target as Node) || within(anchor))
      return;
    this.hide();
  }

  // Only focus the user moves with the keyboard brings help. Focus that follows a click
  // repeats what the pointer already does, and focus a dialog sets on opening would cover the
  // very list or field the user is about to look at.
  #focusIn(event: Event) {
    const anchor = helpAnchor(event.target);
    if (anchor && this.#keyboard) this.#begin(anchor, true);
  }

  #focusOut(event: FocusEvent) {
    const anchor = this.#anchor;
    if (!anchor || !anchor.contains(event.target as Node)) return;
    const next = event.relatedTarget;
    if (next instanceof Node && anchor.contains(next)) return;
    this.hide();
  }

  // Any key but the ones that move focus means the user is at work on the control (typing,
  // choosing, pressing it): the tooltip gets out of the way.
  #keyDown(event: KeyboardEvent) {
    this.#keyboard = true;
    if (!FOCUS_KEYS.has(event.key)) this.hide();
  }

  #begin(anchor: Element, atOnce: boolean) {
    this.#cancelPending();
    const config = this.#options.config();
    if (!config.enabled) {
      this.hide();
      return;
    }
    this.#anchor = anchor;
    const quick = anchor.closest("header") !== null;
    if (atOnce) {
      this.#present(anchor, false);
      return;
    }
    if (quick) this.#present(anchor, true);
    else this.#options.show(null);
    const delay = Number.isFinite(config.delayMs)
      ? Math.max(0, config.delayMs)
      : DEFAULT_DELAY_MS;
    this.#pending = setTimeout(() => {
      this.#pending = null;
      if (this.#anchor === anchor) this.#present(anchor, false);
    }, delay);
  }

  #present(anchor: Element, quick: boolean) {
    const view = this.#compose(anchor, quick);
    if (view === null && !quick) {
      // A header button keeps its quick label when there is nothing more to say.
      if (anchor.closest("header") === null) this.#options.show(null);
      return;
    }
    this.#options.show(view);
  }

  #compose(anchor: Element, quick: boolean): TipView | null {
    const id = anchor.getAttribute("data-help") ?? "";
    const entry = this.#registry.get(id);
    const context: HelpContext = { element: anchor };
    if (entry?.when && !this.#safely(() => entry.when!(context), false))
      return null;
    const text = tipText(id, entry);
    const title = text?.title ?? (quick ? accessibleLabel(anchor) : "");
    if (title === "") return null;
    const config = this.#options.config();
    return {
      id,
      anchor,
      title,
      body: quick ? "" : (text?.body ?? ""),
      live: quick ? null : this.#liveText(entry, context),
      lock: !quick && config.showDisabledHints ? lockText(anchor) : null,
      quick,
      placement: entry?.placement ?? (quick ? "bottom" : "top"),
    };
  }

  #liveText(
    entry: ReturnType<HelpRegistry["get"]>,
    context: HelpContext,
  ): string | null {
    if (!entry?.live) return null;
    const text = this.#safely(() => entry.live!(context), null);
    return typeof text === "string" && text.trim() !== "" ? text : null;
  }

  // Help must never break the control it explains: a failing `when` or `live` counts as its
  // neutral answer.
  #safely<T>(work: () => T, fallback: T): T {
    try {
      return work();
    } catch (error) {
      console.warn("Live help could not be computed:", error);
      return fallback;
    }
  }

  #cancelPending() {
    if (this.#pending !== null) clearTimeout(this.#pending);
    this.#pending = null;
  }
}
