// Control kinds of the settings window that the framework lacks: a label that
// takes dropped files, a separator line and a port choice that takes a typed
// device path.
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

// A serial-port choice: the logger's serial devices as items, and a field in
// which a device path that is not among them can be typed (a name under
// /dev/serial/by-id/, an adapter plugged in later, a virtual port). Rows are
// added before a name is chosen or typed.
//
// A typed name counts once typing ends (Return, the field left, or Commit);
// one equal to an item (letter case ignored) chooses that item. Change is
// raised when the port named changes, also when code clears it
// (SetListIndex(-1)); ListIndex is -1 while a typed name is shown.
class PortPopup : public fw::PopupMenu {
public:
    PortPopup(QWidget *parent, int left, int top, int width, int height);
    // The chosen item's text, or the name typed (without blanks around it); empty for none.
    QString PortName() const;
    // Chooses the item of that name, else shows the name as typed; empty: no port.
    void SetPortName(const QString &name);
    // Takes what the field shows, as when typing ends.
    void Commit();

private:
    int Find(const QString &name) const;
    void ShowTyped(const QString &name);
    void RaiseChange();
    void FieldChanged(const QString &text);
    QString typed_;
    bool busy_ = false;
};

} // namespace tarvik
