#include "tarvik/entry/EntryLinks.h"

namespace tarvik::entry {

EntryLinks &NoLinks() {
    static EntryLinks none;
    return none;
}

} // namespace tarvik::entry
