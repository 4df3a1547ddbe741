import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { reportReadiness } from "../src/boot/readiness";

describe("reportReadiness", () => {
  beforeEach(() => {
    vi.useFakeTimers({
      toFake: ["setTimeout", "clearTimeout", "requestAnimationFrame"],
    });
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it("reports once, after the fonts and three animation frames", async () => {
    const done = vi.fn();
    reportReadiness(done);
    await vi.advanceTimersByTimeAsync(16 * 2);
    expect(done).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(16 * 2);
    expect(done).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(10000);
    expect(done).toHaveBeenCalledTimes(1);
  });

  it("waits for the fonts at most 1500 ms", async () => {
    Object.defineProperty(document, "fonts", {
      configurable: true,
      value: { ready: new Promise(() => {}) },
    });
    const done = vi.fn();
    reportReadiness(done);
    await vi.advanceTimersByTimeAsync(1500);
    expect(done).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(16 * 3);
    expect(done).toHaveBeenCalledTimes(1);
    Reflect.deleteProperty(document, "fonts");
  });

  it("reports after 4000 ms when no animation frame ever runs", async () => {
    vi.spyOn(window, "requestAnimationFrame").mockImplementation(() => 0);
    const done = vi.fn();
    reportReadiness(done);
    await vi.advanceTimersByTimeAsync(3999);
    expect(done).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(done).toHaveBeenCalledTimes(1);
  });
});
