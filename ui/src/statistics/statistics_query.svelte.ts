// What the statistics modal reads from the host: the evaluation of its filter (asked again
// whenever the filter changes, and after a change of anything it counts) and the customers its
// filter offers. Answers come back in the order they were asked (one serial queue), so the
// latest answer always describes the latest filter asked for.
import { customersList, type Customer } from "../bridge/masterdata_api";
import {
  statisticsView,
  type Statistics,
  type StatisticsFilter,
} from "../bridge/statistics_api";
import { initialStatisticsFilter } from "./statistics";

export class StatisticsQuery {
  filter = $state<StatisticsFilter>(initialStatisticsFilter(Date.now()));
  answer = $state.raw<Statistics | null>(null);
  customers = $state.raw<Customer[]>([]);
  failed = $state(false);

  readonly key = $derived(JSON.stringify(this.filter));

  reset() {
    this.filter = initialStatisticsFilter(Date.now());
    this.answer = null;
  }

  async read() {
    const asked = $state.snapshot(this.filter);
    const key = JSON.stringify(asked);
    try {
      const answer = await statisticsView(asked);
      this.failed = false;
      if (key !== this.key) return;
      this.answer = answer;
      // An activity filter the choices no longer offer falls back to "all".
      if (answer.activityFilter !== this.filter.activity)
        this.filter.activity = answer.activityFilter;
    } catch (error) {
      console.warn("The statistics could not be read:", error);
      this.failed = true;
    }
  }

  async readCustomers() {
    try {
      this.customers = await customersList();
    } catch (error) {
      console.warn("The customers could not be read:", error);
    }
  }
}
