/*
 * Passes both texts through the framework's display functions, then adds the parentheses.
 */
#include "tarvik/core/LogTitle.h"

#include "framework/core/ShownText.h"

namespace tarvik {

QString LogTitle(const QString &path, const QString &contest) {
    return fw::ShownText(path) + QStringLiteral(" (") + fw::ShownName(contest) + QLatin1Char(')');
}

} // namespace tarvik
