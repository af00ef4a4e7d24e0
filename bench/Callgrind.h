// Counting instructions with valgrind's callgrind: the marks a counted run sets, and the valgrind
// program that runs it.
#pragma once

#include <QStandardPaths>
#include <QString>

#include <cstdio>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define BENCH_HAS_CALLGRIND 1
#endif

namespace bench {

// The valgrind program, or empty (and a word on the error output) where instructions cannot be
// counted: valgrind or its header is not installed (package valgrind).
inline QString CallgrindProgram() {
#ifdef BENCH_HAS_CALLGRIND
    const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
#else
    const QString valgrind;
#endif
    if (valgrind.isEmpty())
        std::fprintf(stderr, "instructions not counted: valgrind is not installed (package valgrind)\n");
    return valgrind;
}

} // namespace bench
