// Two control kinds of the settings window that the framework lacks: a label
// that takes dropped files and a separator line.
#pragma once

#include "framework/gui/Controls.h"

#include <QFrame>
#include <QStringList>
#include <functional>

namespace tarvik {

// A label that takes a file dropped on it (the voice-file labels). It takes
// only files whose extension is in its accepted list, which starts empty.
class AudioFileLabel : public fw::Label {
public:
    AudioFileLabel(QWidget *parent, int left, int top, int width, int height, const QString &text);
    QStringList AcceptedFileTypes() const { return accepted_; }
    // Extensions without the dot, compared without regard to case.
    void SetAcceptedFileTypes(const QStringList &extensions);
    // Whether a file of this path would be taken.
    bool Accepts(const QString &path) const;
    // A file was dropped: its absolute path.
    std::function<void(const QString &path)> DropObject;

protected:
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    QString AcceptedFile(const QMimeData *data) const;
    QStringList accepted_;
};

// A sunken line across its box: horizontal when the box is wider than high.
class SeparatorLine : public fw::ControlImpl<QFrame> {
public:
    SeparatorLine(QWidget *parent, int left, int top, int width, int height);
};

} // namespace tarvik
