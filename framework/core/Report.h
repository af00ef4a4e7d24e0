// Failures that the operator must see, reported from code without windows.
//
// Logic code reports through ReportError; the GUI layer installs a presenter that
// shows the text in a message box. Without one the text goes to the program's
// error output.
#pragma once

#include <QString>
#include <functional>

namespace fw {

void ReportError(const QString &text);

// Replaces the presenter; an empty function restores the default.
void SetErrorPresenter(std::function<void(const QString &)> presenter);
// The presenter in place (empty: the default).
std::function<void(const QString &)> ErrorPresenter();

} // namespace fw
