// @vitest-environment node
import { describe, expect, it } from "vitest";
import { sameTurn } from "../src/bridge/same_turn";

function counted() {
  const asked: string[] = [];
  const read = sameTurn(
    (id: string) => id,
    async (id: string) => {
      asked.push(id);
      if (id === "bad") throw new Error("refused");
      return { id, n: asked.length };
    },
  );
  return { asked, read };
}

describe("sameTurn", () => {
  it("shares a read among identical calls of one turn only", async () => {
    const { asked, read } = counted();
    const [a, b, c] = [read("p1"), read("p1"), read("p2")];
    expect(a).toBe(b);
    expect(await c).toEqual({ id: "p2", n: 2 });
    const later = await read("p1");
    expect(later).toEqual({ id: "p1", n: 3 });
    expect(asked).toEqual(["p1", "p2", "p1"]);
  });

  it("asks again in the next turn even while the first read is still open", async () => {
    const { asked, read } = counted();
    const first = read("p1");
    await Promise.resolve();
    const second = read("p1");
    expect(second).not.toBe(first);
    await Promise.all([first, second]);
    expect(asked).toEqual(["p1", "p1"]);
  });

  it("passes a refusal to every caller of the turn and does not keep it", async () => {
    const { asked, read } = counted();
    const calls = [read("bad"), read("bad")];
    for (const call of calls) await expect(call).rejects.toThrow("refused");
    await expect(read("bad")).rejects.toThrow("refused");
    expect(asked).toEqual(["bad", "bad"]);
  });
});
