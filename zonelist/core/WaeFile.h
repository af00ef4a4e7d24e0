// Writing the WAE country list (WAE.rsd) whole from the rows of the editor's three lists.
//
// The new file is built under a unique temporary name beside the file and put in place by
// fw::SaveWholeFile: the old file stays as the newest backup (WAE.rsdx, WAE.rsdxx, ...; at
// most ten), two editors saving at once never touch each other's temporary file, and any
// failure leaves the old file and no temporary file behind.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace zonelist {

namespace WaeFile {

// Rows as the lists hold them (text), in display order.
struct Tables {
    std::vector<QStringList> dxcc;   // dxcc, cntry, zone, itu, cnt, adif, locator
    std::vector<QStringList> prefix; // prefix, dxcc, fromdate, todate
    std::vector<QStringList> calls;  // the call, dxcc, fromdate, todate
};

struct SaveResult {
    bool ok = true;
    QString message; // for the operator when not ok
};

SaveResult Save(const QString &path, const Tables &tables);

} // namespace WaeFile

} // namespace zonelist
