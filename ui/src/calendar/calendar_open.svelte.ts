// Whether the calendar is open, and the entries it was opened for (shown in their week and
// highlighted); opened from the header, an entry's jump button, or by plugins with entry ids.
export const calendarOpening = $state({
  open: false,
  entryIds: [] as string[],
});

export function openCalendar(entryIds: string[] = []) {
  calendarOpening.entryIds = entryIds;
  calendarOpening.open = true;
}
