// @vitest-environment jsdom
import { flushSync, mount, unmount } from "svelte";
import { afterEach, describe, expect, it, vi } from "vitest";

vi.mock("../src/bridge/client", () => ({ onEvent: () => () => {} }));

const { default: TimeInput } = await import("../src/time/TimeInput.svelte");
const { workspace } = await import("../src/state/workspace.svelte");
const { startWithLocale } = await import("../src/i18n");

let component: ReturnType<typeof mount> | null = null;

function show(mode: "select" | "native", value: string) {
  workspace.settings = {
    timeInputMode: mode,
    timePickerMinTime: "06:00",
    timePickerMaxTime: "22:00",
    timePickerMinuteStep: 15,
  } as typeof workspace.settings;
  // State stands in for a parent's binding: the field writes the value back into it.
  const props = $state({ value, label: "Start", help: "test.start" });
  component = mount(TimeInput, { target: document.body, props });
  flushSync();
  return props;
}

const select = (part: string) =>
  document.querySelector<HTMLSelectElement>(`[data-time-part="${part}"]`)!;
const options = (part: string) =>
  [...select(part).options].map((option) => option.textContent);

afterEach(() => {
  if (component) unmount(component);
  component = null;
  document.body.innerHTML = "";
});

describe("the time of day field", () => {
  it("offers hour and minute lists from the picker settings in select mode", async () => {
    await startWithLocale("en");
    const props = show("select", "05:10");
    expect(document.querySelector('input[type="time"]')).toBeNull();
    expect(options("hour")[0]).toBe("05");
    expect(options("hour").at(-1)).toBe("22");
    expect(options("minute")).toEqual(["10"]);

    select("hour").value = "22";
    select("hour").dispatchEvent(new Event("change", { bubbles: true }));
    flushSync();
    expect(props.value).toBe("22:00");
    expect(options("minute")).toEqual(["00"]);
  });

  it("uses the browser's field in native mode", async () => {
    await startWithLocale("en");
    show("native", "09:07");
    const field =
      document.querySelector<HTMLInputElement>('input[type="time"]');
    expect(field?.value).toBe("09:07");
    expect(document.querySelector("[data-time-part]")).toBeNull();
  });
});
