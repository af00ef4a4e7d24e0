// The built-in contests' main-window layouts, from their capability records.
#include "tarvik/startup/ContestLayout.h"

namespace tarvik {

namespace {

// Columns copies the table's alignment values unchanged into the plugin's column aligns. If the
// two sets of constants drifted apart the columns would be aligned wrongly, so the build stops
// instead.
static_assert(contests::kL == Plugin::AlignLeft && contests::kC == Plugin::AlignCenter &&
              contests::kR == Plugin::AlignRight);

Plugin::ListColumns Columns(const MainLists &lists) {
    Plugin::ListColumns c;
    c.count = lists.count;
    // Headings and widths beyond the column count are not used.
    c.headings = QString::fromLatin1(lists.headings).split(QLatin1Char('#')).mid(0, lists.count);
    // The widths go on as one comma-separated text, unlike the headings, which become a list. With
    // a count of 2, "50,60,70" becomes "50,60".
    c.widths =
        QString::fromLatin1(lists.widths).split(QLatin1Char(',')).mid(0, lists.count).join(QLatin1Char(','));
    for (std::size_t i = 0; i < lists.alignCount; ++i)
        c.aligns.push_back({lists.aligns[i].column, lists.aligns[i].align, lists.aligns[i].offset});
    return c;
}

// A null pointer means that no mask is set, while an empty string is still a mask and comes back
// as a set, empty value.
std::optional<QString> Mask(const char *mask) {
    return mask ? std::optional<QString>(QString::fromLatin1(mask)) : std::nullopt;
}

} // namespace

std::optional<BuiltInLayout> ContestLayout(int contestIdx, bool dl, bool autoInc) {
    const ContestType &contest = ContestCaps(contestIdx);
    if (!contest.builtin)
        return std::nullopt;
    const MainLayout &m = contest.layout;
    BuiltInLayout l;
    l.lists = Columns(m.lists);
    // The table counts from 0 and the layout from column 1, so entry 0 lands in column 1 and place
    // 0 stays empty. With six places in the array, the table may hold at most five headings.
    for (std::size_t col = 0; col < m.statHeadings.size(); ++col)
        l.statHeadings[col + 1] = QString::fromLatin1(m.statHeadings[col]);
    if (m.statColumnEmptied > 0)
        l.statColumnsEmptied = {m.statColumnEmptied};
    l.statWidths = QString::fromLatin1(m.statWidths);
    l.fullMultiCheckOff = m.fullMultiCheckOff;
    l.statusHeight = m.statusHeight;
    l.status2Visible = m.status2Visible;
    l.status2Emptied = m.status2Emptied;
    const ExchangeFields &f = contest.Exchange(dl, autoInc);
    ExchangeLayout &x = l.exchange;
    x.rxMask = Mask(f.rxMask);
    x.txMask = Mask(f.txMask);
    x.start = f.start;
    // A negative value leaves the read-only state unset, 1 makes the field read-only and 0 makes
    // it editable.
    if (f.txReadOnly >= 0)
        x.txReadOnly = f.txReadOnly == 1;
    x.txVisible = f.txVisible;
    return l;
}

bool SendsSerial(int contestIdx, bool dl, bool autoInc) {
    return ContestCaps(contestIdx).SentSerial(dl, autoInc);
}

} // namespace tarvik
