// Property-list load and save times for large arrays: 40,000 strings (one a line, and all
// on one line), and a list of 100,000 rows of dictionaries (about 50 MB). Prints
// `label: seconds` lines.
#include "bench/BenchSupport.h"

#include "common/plist/plist.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// Times plist loads and saves by running each as a lambda under one wall-clock helper, on files it
// first makes in a temporary directory. The loads put their element count into one shared
// variable, which is compared with the expected count before the next load overwrites it. A wrong
// count goes to the error output and makes the exit code 1 at the end, while the remaining
// measurements still run.
double seconds(const std::function<void()> &work) {
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e9;
}

// Writes a document with the array "List" made by fill, and returns its size in bytes.
qint64 writeList(const QString &file, const std::function<void(plistDict &)> &fill) {
    // The constructor reads a file that is already there, so an old one is removed first and the
    // list starts empty.
    QFile::remove(file);
    plist p(file);
    p.root->AddArray(QStringLiteral("List"));
    fill(*p.root->child(QStringLiteral("List")));
    p.Save();
    return QFile(file).size();
}

void report(const char *label, double value) {
    std::printf("%s: %.3f\n", label, value);
    // Flushed line by line, so figures already measured get out even if a later step ends the
    // process.
    std::fflush(stdout);
}

} // namespace

int main() {
    const int kStrings = bench::Sized(40000, 400), kRows = bench::Sized(100000, 1000);
    QTemporaryDir dir;
    const QString strings = dir.filePath(QStringLiteral("strings.plist"));
    const QString rows = dir.filePath(QStringLiteral("rows.plist"));

    writeList(strings, [kStrings](plistDict &list) {
        // arg(i) fills both %1 places: i = 7 gives "DL7ABC entry number 7", the text the one-line
        // file repeats.
        for (int i = 0; i < kStrings; ++i)
            list.AppendString(QStringLiteral("DL%1ABC entry number %1").arg(i));
    });
    int count = 0;
    // The document lives only inside the lambda, so the time covers freeing it too, and the count
    // has to be taken there.
    report("plist_load_40k_array_s", seconds([&] {
               plist p(strings);
               count = p.root->child(QStringLiteral("List"))->count();
           }));
    bool whole = count == kStrings;
    if (!whole)
        std::fprintf(stderr, "40k array read back with %d elements\n", count);

    // The same strings with the whole array on one line.
    const QString oneLine = dir.filePath(QStringLiteral("oneline.plist"));
    {
        // Put together by hand instead of through Save, to control where the line breaks fall.
        QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                          "\t<key>List</key>\n\t<array>";
        for (int i = 0; i < kStrings; ++i)
            text += "<string>DL" + QByteArray::number(i) + "ABC entry number " + QByteArray::number(i) +
                    "</string>";
        text += "</array>\n</dict>\n</plist>\n";
        // f closes at the end of this block, which flushes its buffer before the load below opens
        // the file.
        QFile f(oneLine);
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(oneLine));
            return 1;
        }
    }
    report("plist_one_line_40k_s", seconds([&] {
               plist p(oneLine);
               // A missing list counts as 0 and so shows up as a mismatch below.
               count =
                   p.root->child(QStringLiteral("List")) ? p.root->child(QStringLiteral("List"))->count() : 0;
           }));
    if (count != kStrings) {
        whole = false;
        std::fprintf(stderr, "one-line array read back with %d elements\n", count);
    }
    // Loaded outside the timed call, so the figure is for saving alone.
    plist loadedStrings(strings);
    report("plist_save_40k_array_s", seconds([&] { loadedStrings.Save(); }));

    // 400 characters in each of 100,000 rows make 40 MB, the bulk of the file.
    const QString filler(400, QLatin1Char('x'));
    const qint64 size = writeList(rows, [&filler, kRows](plistDict &list) {
        for (int i = 0; i < kRows; ++i) {
            list.AppendDict();
            // The list began empty, so the dictionary just appended is at index i.
            plistDict *row = list.index(i);
            row->SetString(QStringLiteral("Prefix"), QStringLiteral("P%1").arg(i));
            row->SetInteger(QStringLiteral("Points"), i % 7);
            row->SetString(QStringLiteral("Remark"), filler);
        }
    });
    // The one figure here that is a size: millions of bytes, not seconds.
    report("plist_rows_file_mb", double(size) / 1e6);
    report("plist_load_100k_rows_s", seconds([&] {
               plist p(rows);
               count = p.root->child(QStringLiteral("List"))->count();
           }));
    if (count != kRows) {
        whole = false;
        std::fprintf(stderr, "row list read back with %d elements\n", count);
    }
    plist loaded(rows);
    report("plist_save_100k_rows_s", seconds([&] { loaded.Save(); }));
    return whole ? 0 : 1;
}
