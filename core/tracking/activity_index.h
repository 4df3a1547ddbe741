// Activities by id, for reading many entries: each entry's activity is one lookup instead of a
// search through the list. Among activities that share an id the first one counts, as
// everywhere else. Pointers point into the state and are valid while it is unchanged.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/model/state.h"
#include "core/util/flat_map.h"

namespace tikra::tracking {

class ActivityIndex {
 public:
  explicit ActivityIndex(const model::State& state);

  // The activity while it still fits the project, else nullptr.
  const model::Activity* fitting(const std::optional<std::string>& id,
                                 std::string_view projectId) const;

 private:
  FlatMap<std::string_view, const model::Activity*, IdHash> byId_;
};

}  // namespace tikra::tracking
