// What the timesheet reads from the host: its filter, the rows of it a window at a time (the
// list can be years long, so only the rows the columns show and a block around them are asked
// for), the sums and activity choices that come with them, and the customers and activities its
// choices name. A change of the filter reads a new list; a change elsewhere that concerns what
// the rows show reads the current one again.
import {
  activitiesList,
  customersList,
  type Activity,
  type ActivityScope,
  type Customer,
} from "../bridge/masterdata_api";
import {
  timesheetRange,
  timesheetView,
  type TimesheetFilter,
  type TimesheetRow,
  type TimesheetView,
} from "../bridge/timesheet_api";
import type { Span } from "../shell/row_window";
import { WindowedQuery, type RowsAt } from "../shell/windowed_query.svelte";
import { filterKey, initialFilter } from "./timesheet";

// Rows per request: a few screens, so that scrolling on asks once every few screens.
const BLOCK_ROWS = 50;

type Answer = Omit<TimesheetView, "windows"> & {
  askedFilter: TimesheetFilter;
  windows: RowsAt<TimesheetRow>[];
};

export class TimesheetQuery {
  filter = $state<TimesheetFilter>(initialFilter(Date.now()));
  customers = $state.raw<Customer[]>([]);
  activities = $state.raw<Activity[]>([]);
  scope = $state<ActivityScope>("mixed");

  readonly #rows = new WindowedQuery<TimesheetRow, Answer>({
    block: BLOCK_ROWS,
    ask: async (spans) => {
      const askedFilter = this.snapshot();
      const answer = await timesheetView(
        askedFilter,
        spans.map((span) => ({
          offset: span.from,
          limit: span.to - span.from,
        })),
      );
      return {
        ...answer,
        askedFilter,
        windows: answer.windows.map((part) => ({
          from: part.offset,
          rows: part.rows,
        })),
      };
    },
    // An activity filter the choices no longer offer falls back to "all".
    taken: (answer) => {
      if (
        filterKey(answer.askedFilter) === this.key &&
        answer.activityFilter !== this.filter.activity
      )
        this.filter.activity = answer.activityFilter;
    },
    failed: (error) => console.warn("The timesheet could not be read:", error),
  });

  // The latest answer: count, sums, selectable rows and activity choices.
  readonly view = $derived(this.#rows.answer);
  readonly key = $derived(filterKey(this.filter));

  // Starts afresh, as every time the dialog opens: nothing followed the changes while it was
  // closed.
  reset() {
    this.filter = initialFilter(Date.now());
    this.#rows.stale();
  }

  snapshot(): TimesheetFilter {
    return $state.snapshot(this.filter);
  }

  // The rows of the whole list needed now.
  show(needed: Span[]) {
    this.#rows.show(this.key, needed);
  }

  // Something the rows show changed: read them again.
  changed() {
    this.#rows.changed();
    void this.refreshMasterData();
  }

  row(index: number): TimesheetRow | undefined {
    return this.#rows.row(index);
  }

  // The ids of the selectable rows from one row to the other, or of all of them.
  async selectableIds(between?: {
    fromId: string;
    toId: string;
  }): Promise<string[]> {
    const answer = await timesheetRange(this.snapshot(), between);
    return answer.rows.map((row) => row.id);
  }

  async refreshMasterData() {
    try {
      const [customers, activities] = await Promise.all([
        customersList(),
        activitiesList({ includeArchived: true }),
      ]);
      this.customers = customers;
      this.activities = activities.activities;
      this.scope = activities.activityScope;
    } catch (error) {
      console.warn("Customers and activities could not be read:", error);
    }
  }
}
