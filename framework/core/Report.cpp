#include "framework/core/Report.h"

#include <cstdio>

namespace fw {

namespace {
std::function<void(const QString &)> &Presenter() {
    static std::function<void(const QString &)> p;
    return p;
}
} // namespace

void ReportError(const QString &text) {
    if (Presenter())
        Presenter()(text);
    else
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

void SetErrorPresenter(std::function<void(const QString &)> presenter) {
    Presenter() = std::move(presenter);
}

std::function<void(const QString &)> ErrorPresenter() {
    return Presenter();
}

} // namespace fw
