#include "core/model/ids.h"

#include "core/util/random.h"

namespace tikra::model {

std::string createId(std::string_view prefix, std::int64_t nowMs) {
  // 13 hex digits carry 52 random bits, as many as the fraction of a random double.
  std::string id(prefix);
  id.push_back('-');
  id += std::to_string(nowMs);
  id.push_back('-');
  id += randomHex(13);
  return id;
}

}  // namespace tikra::model
