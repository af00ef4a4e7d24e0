#include "tarvik/settings/ui/ConfigControls.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace tarvik {

AudioFileLabel::AudioFileLabel(QWidget *parent, int left, int top, int width, int height, const QString &text)
    : fw::Label(parent, left, top, width, height, text) {}

void AudioFileLabel::SetAcceptedFileTypes(const QStringList &extensions) {
    accepted_ = extensions;
    setAcceptDrops(!accepted_.isEmpty());
}

bool AudioFileLabel::Accepts(const QString &path) const {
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
    setFrameShape(width >= height ? QFrame::HLine : QFrame::VLine);
    setFrameShadow(QFrame::Sunken);
    SetBounds(left, top, width, height);
}

} // namespace tarvik
