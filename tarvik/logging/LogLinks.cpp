/*
 * Builds one plain LogLinks at the first call and returns it every time.
 */
#include "tarvik/logging/LogLinks.h"

namespace tarvik::logging {

LogLinks &NoLogLinks() {
    static LogLinks none;
    return none;
}

} // namespace tarvik::logging
