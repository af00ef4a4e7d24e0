// Builds the default callsign database Callvault.rsd from a contest call list (Debian's
// MASTER.SCP), with the schema and the merge Callimport uses: every call becomes a row with
// the contest flag set.
//
//     make_callvault <call list> <output folder>
//
// The file is built under a temporary name and renamed into place when complete.
#include "callimport/core/CallDatabase.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_callvault <call list> <output folder>\n");
        return 2;
    }
    const QString list = QString::fromLocal8Bit(argv[1]);
    const QDir outDir(QString::fromLocal8Bit(argv[2]));
    if (!outDir.exists() && !QDir().mkpath(outDir.path())) {
        std::fprintf(stderr, "make_callvault: cannot create %s\n", argv[2]);
        return 1;
    }
    const QString target = outDir.filePath(QString::fromLatin1(callimport::CallDatabase::kFileName));
    const QString temp = target + QStringLiteral(".part");
    QFile::remove(temp);

    QStringList errors;
    if (!callimport::CallDatabase::Prepare(temp, &errors) || !errors.isEmpty()) {
        std::fprintf(stderr, "make_callvault: %s\n", qPrintable(errors.join(QStringLiteral("; "))));
        QFile::remove(temp);
        return 1;
    }
    const auto r =
        callimport::CallDatabase::ImportFile(temp, callimport::CallDatabase::ListKind::Contest, list);
    if (r.status != callimport::CallDatabase::ImportResult::Status::Imported) {
        std::fprintf(stderr, "make_callvault: %s\n", qPrintable(r.error));
        QFile::remove(temp);
        return 1;
    }
    QFile::remove(target);
    if (!QFile::rename(temp, target)) {
        std::fprintf(stderr, "make_callvault: cannot write %s\n", qPrintable(target));
        QFile::remove(temp);
        return 1;
    }
    std::printf("Callvault.rsd: %d calls from %s (%d lines skipped)\n", r.records, argv[1], r.skipped);
    return 0;
}
