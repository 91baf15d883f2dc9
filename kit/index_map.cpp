/*
 * Builds the message for a failed handle check in an index map or array and passes it to
 * error_handler with code 1.
 */
#include "kit/index_map.h"

#include <string>

namespace kit {
namespace detail {

void fail_handle(const char* container, const char* element, const char* what) {
  // For example, "node_map : node does not belong to the map's graph".
  error_handler(1, std::string(container) + " : " + element + " " + what);
}

}  // namespace detail
}  // namespace kit
