/*
 * Keeps one replaceable source function and calls it afresh for each query; until one is
 * installed, callers get a default context.
 */
#include "tarvik/windows/MultiContext.h"

namespace tarvik {

namespace {
std::function<MultiContext()> &Source() {
    static std::function<MultiContext()> source;
    return source;
}
} // namespace

void SetMultiContextSource(std::function<MultiContext()> source) {
    Source() = std::move(source);
}

MultiContext CurrentMultiContext() {
    return Source() ? Source()() : MultiContext{};
}

} // namespace tarvik
