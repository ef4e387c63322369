/*
 * Builds the one-line text of a content fault, with "(document)" in place of an empty pointer.
 */
#include "engine/content/content_error.h"

namespace engine {

std::string ContentError::Format(const std::string& file, const std::string& pointer,
                                 const std::string& reason) {
  return file + ": " + (pointer.empty() ? std::string("(document)") : pointer) + ": " + reason;
}

}  // namespace engine
