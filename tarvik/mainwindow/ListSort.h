// A heading pressed on a list: the direction the list sorts in next (a second press on the
// sorted column turns it round), so that the rows kept beside the list take the same order.
#pragma once

#include "framework/gui/ListBox.h"

namespace tarvik {

inline bool SortsDescending(const fw::ListBox &list, int column) {
    const int dir = list.ColumnSortDirection(column);
    return column == list.SortedColumn() ? dir > 0 : dir < 0;
}

} // namespace tarvik
