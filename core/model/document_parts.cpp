/*
 * Membership tests against the header's fixed tables by exact string comparison: isDocumentMember
 * covers all thirteen names and isCollection the six collections.
 */
#include "core/model/document_parts.h"

#include <algorithm>

namespace tikra::model {

bool isDocumentMember(std::string_view name) {
  return std::any_of(kDocumentParts.begin(), kDocumentParts.end(),
                     [&](const DocumentPart& part) { return part.name == name; });
}

bool isCollection(std::string_view name) {
  return std::find(kCollectionsInLoadOrder.begin(), kCollectionsInLoadOrder.end(), name) !=
         kCollectionsInLoadOrder.end();
}

}  // namespace tikra::model
