/*
 * Builds the empty document from State's member defaults alone.
 */
#include "core/model/state.h"

namespace tikra::model {

State createEmptyState() {
  return State{};
}

}  // namespace tikra::model
