/*
 * Provides a label that takes dropped sound files, a separator line and an editable popup for port
 * names. The label asks the same helper on entering and on dropping, so both give the same answer
 * for the same data. The popup's name is the selected item or, with none selected, typed_. Edits
 * and calls from code meet in SetPortName, which prefers a listed item; busy_ keeps the popup's
 * own writes to the field from being taken for a clearing by outside code.
 */
#include "tarvik/settings/ui/ConfigControls.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

namespace tarvik {

AudioFileLabel::AudioFileLabel(QWidget *parent, int left, int top, int width, int height, const QString &text)
    : fw::Label(parent, left, top, width, height, text) {}

void AudioFileLabel::SetAcceptedFileTypes(const QStringList &extensions) {
    accepted_ = extensions;
    // An empty list switches dropping off altogether.
    setAcceptDrops(!accepted_.isEmpty());
}

bool AudioFileLabel::Accepts(const QString &path) const {
    // The suffix is the part after the last dot, without it, so the accepted extensions must be
    // given as "wav", not ".wav".
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty())
        return false;
    for (const QString &ext : accepted_)
        if (ext.compare(suffix, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The first dropped local file, when the label takes its type.
QString AudioFileLabel::AcceptedFile(const QMimeData *data) const {
    if (!data || !data->hasUrls())
        return {};
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = QFileInfo(url.toLocalFile()).absoluteFilePath();
        // The first local file decides alone: a text file followed by a sound file is refused.
        return Accepts(path) ? path : QString();
    }
    return {};
}

void AudioFileLabel::dragEnterEvent(QDragEnterEvent *e) {
    if (!AcceptedFile(e->mimeData()).isEmpty())
        e->acceptProposedAction();
    else
        e->ignore();
}

void AudioFileLabel::dropEvent(QDropEvent *e) {
    const QString path = AcceptedFile(e->mimeData());
    if (path.isEmpty()) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    if (DropObject)
        DropObject(path);
}

SeparatorLine::SeparatorLine(QWidget *parent, int left, int top, int width, int height)
    : fw::ControlImpl<QFrame>(parent) {
    // Lies along the longer side; a square counts as horizontal.
    setFrameShape(width >= height ? QFrame::HLine : QFrame::VLine);
    setFrameShadow(QFrame::Sunken);
    SetBounds(left, top, width, height);
}

PortPopup::PortPopup(QWidget *parent, int left, int top, int width, int height)
    : fw::PopupMenu(parent, left, top, width, height) {
    // Has to come first: the popup has no line edit until it is editable, and the calls below need
    // one.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Qt's own completer would fill in a listed name while a different one is being typed.
    setCompleter(nullptr);
    connect(lineEdit(), &QLineEdit::editingFinished, this, [this] { Commit(); });
    connect(lineEdit(), &QLineEdit::textChanged, this, [this](const QString &text) { FieldChanged(text); });
}

QString PortPopup::PortName() const {
    return ListIndex() >= 0 ? Text() : typed_;
}

int PortPopup::Find(const QString &name) const {
    for (int i = 0; i < count(); ++i)
        if (itemText(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void PortPopup::RaiseChange() {
    if (Change)
        Change();
}

void PortPopup::SetPortName(const QString &name) {
    const QString n = name.trimmed();
    if (n.isEmpty()) {
        if (ListIndex() >= 0) {
            SetListIndex(-1);
        } else if (!typed_.isEmpty() || !lineEdit()->text().isEmpty()) {
            // Read before ShowTyped overwrites typed_. Clearing a field that held only uncommitted
            // text raises no event.
            const bool had = !typed_.isEmpty();
            ShowTyped(QString());
            if (had)
                RaiseChange();
        }
        return;
    }
    if (const int i = Find(n); i >= 0) {
        SetListIndex(i);
        return;
    }
    if (ListIndex() < 0 && typed_ == n) {
        ShowTyped(n); // blanks typed around it go
        return;
    }
    if (ListIndex() >= 0) {
        // Leaves the item without an event of its own: the typed name raises one.
        std::function<void()> change = std::move(Change);
        // A moved-from std::function has no specified content, so it is emptied before
        // SetListIndex could call it.
        Change = nullptr;
        busy_ = true;
        SetListIndex(-1);
        busy_ = false;
        Change = std::move(change);
    }
    ShowTyped(n);
    RaiseChange();
}

void PortPopup::Commit() {
    const QString shown = lineEdit()->text().trimmed();
    // Editing also finishes when the field merely loses the focus; an unchanged item must not be
    // selected again then.
    if (ListIndex() >= 0 && shown == Text())
        return;
    SetPortName(shown);
}

void PortPopup::ShowTyped(const QString &name) {
    // setText calls FieldChanged at once, before it returns, so the flag has to be up around it.
    busy_ = true;
    typed_ = name;
    lineEdit()->setText(name);
    busy_ = false;
}

// Code that clears the popup (SetListIndex(-1)) clears the field: a typed name goes with it.
void PortPopup::FieldChanged(const QString &text) {
    lineEdit()->setToolTip(fw::PlainToolTip(text));
    // Only a clearing by code passes. A user who empties the field leaves it marked as modified,
    // and that waits for Commit.
    if (busy_ || ListIndex() >= 0 || !text.isEmpty() || typed_.isEmpty() || lineEdit()->isModified())
        return;
    typed_.clear();
    RaiseChange();
}

} // namespace tarvik
