// The words of a tooltip: the `helpTips.<id>` texts of the current language where they exist
// (so help follows the language), else the texts the entry was registered with.
import { t } from "../i18n";
import type { HelpEntry } from "./help_entry";

export interface TipText {
  title: string;
  body: string;
}

function textOrNothing(key: string): string | undefined {
  const text = t(key);
  return text === key ? undefined : text;
}

export function tipText(id: string, entry?: HelpEntry): TipText | null {
  const title = textOrNothing(`helpTips.${id}.title`) ?? entry?.title;
  const body = textOrNothing(`helpTips.${id}.body`) ?? entry?.body ?? "";
  return title === undefined ? null : { title, body };
}
