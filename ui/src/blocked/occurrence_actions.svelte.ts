// What is done to one occurrence of a blocked area, from the list of blocked areas and from the
// calendar alike: opening it, deleting it and giving it a new time. For an occurrence of a series
// the user is first asked whether the change is meant for that occurrence only or for the whole
// series; a one-off area is changed directly. The question is shown by a SeriesChoice bound to
// the asker's `question`.
import {
  blockedAreaDelete,
  blockedAreasList,
  blockedOccurrenceChange,
  blockedOccurrenceDelete,
  blockedSeriesMove,
  type BlockedArea,
  type Occurrence,
  type OccurrenceTime,
} from "../bridge/tracking_api";
import { confirmAction } from "../components/confirm.svelte";
import { t } from "../i18n";
import { runOperation } from "../notices/notices.svelte";
import type { AreaTarget } from "./BlockedAreaDialog.svelte";
import type { SeriesScope } from "./SeriesChoice.svelte";

export class SeriesAsker {
  question = $state<string | null>(null);
  #answer: ((scope: SeriesScope | null) => void) | null = null;

  ask(text: string): Promise<SeriesScope | null> {
    this.#answer?.(null);
    this.question = text;
    return new Promise((resolve) => (this.#answer = resolve));
  }

  answered(scope: SeriesScope | null) {
    this.question = null;
    this.#answer?.(scope);
    this.#answer = null;
  }
}

// The stored area an occurrence belongs to, as the core has it now.
export async function areaOf(
  occurrence: Occurrence,
): Promise<BlockedArea | null> {
  const list = await blockedAreasList(occurrence.start, occurrence.end);
  return list.areas.find((area) => area.id === occurrence.areaId) ?? null;
}

// What the blocked-area dialog opens for: the whole area, or this occurrence alone.
export async function editTarget(
  occurrence: Occurrence,
  area: BlockedArea,
  asker: SeriesAsker,
): Promise<AreaTarget | null> {
  if (!occurrence.series || area.locked) return { kind: "area", area };
  const scope = await asker.ask(t("blockedArea.editSeriesQuestion"));
  if (scope === "series") return { kind: "area", area };
  if (scope !== "occurrence") return null;
  return {
    kind: "occurrence",
    area,
    date: occurrence.date,
    start: occurrence.start,
    end: occurrence.end,
  };
}

export async function removeOccurrence(
  occurrence: Occurrence,
  asker: SeriesAsker,
): Promise<void> {
  if (occurrence.series) {
    const scope = await asker.ask(t("blockedArea.deleteSeriesQuestion"));
    if (scope === "occurrence")
      await runOperation(() =>
        blockedOccurrenceDelete(occurrence.areaId, occurrence.date),
      );
    else if (scope === "series")
      await runOperation(() => blockedAreaDelete(occurrence.areaId));
    return;
  }
  const confirmed = await confirmAction({
    title: t("blockedArea.deleteTitle"),
    message: t("blockedArea.deleteMessage"),
    confirmLabel: t("blockedArea.delete"),
    tone: "danger",
  });
  if (confirmed) await runOperation(() => blockedAreaDelete(occurrence.areaId));
}

// Gives the occurrence a new time, or the whole series with it; answers whether the core took it.
export async function moveOccurrence(
  occurrence: Occurrence,
  time: OccurrenceTime,
  asker: SeriesAsker,
): Promise<boolean> {
  const { areaId, date } = occurrence;
  const scope = occurrence.series
    ? await asker.ask(t("blockedArea.moveSeriesQuestion"))
    : "occurrence";
  if (scope === null) return false;
  const answer = await runOperation(() =>
    scope === "series"
      ? blockedSeriesMove(areaId, date, time)
      : blockedOccurrenceChange(areaId, date, time),
  );
  return answer !== undefined;
}
