// The colour theme: the class `dark` on the document element, stored under `tikranext-theme`
// (absent = light). Where the web view has view transitions, a new theme is revealed as a
// circle growing from the pointer over 450 ms, unless the user asked for reduced motion.
import "./theme_transition.css";
import { readWithLegacy, writePreference } from "./storage";

export type Theme = "dark" | "light";

export const THEME_KEY = "tikranext-theme";
export const LEGACY_THEME_KEY = "tikralite-theme";

export function isTheme(value: unknown): value is Theme {
  return value === "dark" || value === "light";
}

export function currentTheme(): Theme {
  return document.documentElement.classList.contains("dark") ? "dark" : "light";
}

export function showTheme(theme: Theme) {
  document.documentElement.classList.toggle("dark", theme === "dark");
}

export async function readStoredTheme(): Promise<Theme> {
  const stored = await readWithLegacy(THEME_KEY, LEGACY_THEME_KEY, isTheme);
  return isTheme(stored) ? stored : "light";
}

export async function storeTheme(theme: Theme): Promise<void> {
  await writePreference(THEME_KEY, theme).catch((error: unknown) =>
    console.warn("Theme preference could not be stored:", error),
  );
}

export interface Point {
  x: number;
  y: number;
}

function revealsWithMotion(): boolean {
  return (
    typeof document.startViewTransition === "function" &&
    !window.matchMedia?.("(prefers-reduced-motion: reduce)").matches
  );
}

// The circle must reach the farthest corner of the window from `origin`.
function revealFrom(origin: Point) {
  const radius = Math.hypot(
    Math.max(origin.x, window.innerWidth - origin.x),
    Math.max(origin.y, window.innerHeight - origin.y),
  );
  const at = `at ${origin.x}px ${origin.y}px`;
  document.documentElement.animate(
    { clipPath: [`circle(0px ${at})`, `circle(${radius}px ${at})`] },
    {
      duration: 450,
      easing: "ease-in-out",
      pseudoElement: "::view-transition-new(root)",
    },
  );
}

// Flips the theme and stores it; `origin` is where the pointer was (default: the centre).
export async function toggleTheme(origin?: Point): Promise<Theme> {
  const next: Theme = currentTheme() === "dark" ? "light" : "dark";
  if (revealsWithMotion()) {
    const transition = document.startViewTransition(() => showTheme(next));
    const from = origin ?? {
      x: window.innerWidth / 2,
      y: window.innerHeight / 2,
    };
    transition.ready.then(() => revealFrom(from)).catch(() => undefined);
  } else {
    showTheme(next);
  }
  await storeTheme(next);
  return next;
}
