/*
 * Builds a LoadDamage report from a normalised load and its stored revision, or nothing when
 * neither lost anything.
 */
#include "core/store/load_damage.h"

#include "core/store/revision.h"

namespace tikra::store {

std::optional<LoadDamage> loadDamageOf(const model::NormalizeResult& loaded,
                                       std::optional<std::int64_t> revision) {
  // A missing revision (nullopt) is never damage; only a stored one outside 1 … kMaxRevision
  // counts.
  const bool revisionDamaged = revision && !isUsableRevision(*revision);
  if (!loaded.lostData() && !revisionDamaged) return std::nullopt;
  LoadDamage damage;
  damage.dropped = loaded.dropped;
  damage.unreadable = loaded.unreadable;
  damage.replaced = loaded.replaced;
  damage.revision = revisionDamaged;
  return damage;
}

}  // namespace tikra::store
