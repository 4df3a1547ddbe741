/*
 * Copies every member of the source, then replaces only id, owner and timestamps and clears the
 * managed mark, so name, rate, billable and archived carry over.
 */
#include "core/masterdata/activity_copy.h"

#include "core/model/ids.h"

namespace tikra::masterdata {

model::Activity copyActivityInto(const model::Activity& source, const std::string& projectId,
                                 model::Ms now) {
  auto copy = source;
  copy.id = model::createId("activity", now);
  copy.projectId = projectId;
  copy.createdAt = now;
  copy.updatedAt.reset();
  copy.managed = false;
  return copy;
}

}  // namespace tikra::masterdata
