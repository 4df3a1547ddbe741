// What the user reads about a stored document that lost something when it was loaded: which
// sentence applies, and its details — "<kind>: <count>" for each collection that lost records
// and "<kind>: unreadable" for one that held no list at all, in the order of the collections,
// joined by ", " (the same details a restore that skipped records lists).
import type { DroppedCounts, LoadDamage } from "../bridge/api";
import type { TextParams } from "../i18n";

type Translate = (key: string, params?: TextParams) => string;

const COLLECTIONS: (keyof DroppedCounts)[] = [
  "customers",
  "projects",
  "activities",
  "entries",
  "invoices",
  "blockedAreas",
];

export function damageDetails(damage: LoadDamage, t: Translate): string {
  const items: string[] = [];
  for (const collection of COLLECTIONS) {
    const kind = t(`app.notices.droppedKinds.${collection}`);
    if (damage.unreadable.includes(collection)) {
      items.push(t("app.storageDamage.unreadable", { kind }));
    } else if (damage.dropped[collection] > 0) {
      items.push(`${kind}: ${damage.dropped[collection]}`);
    }
  }
  return items.join(", ");
}

export function damageMessage(damage: LoadDamage, t: Translate): string {
  if (damage.replaced) return t("app.storageDamage.replaced");
  const details = damageDetails(damage, t);
  if (details === "") return t("app.storageDamage.repaired");
  return t("app.storageDamage.dropped", { details });
}
