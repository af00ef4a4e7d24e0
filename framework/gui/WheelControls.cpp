/*
 * Offers a turn of the wheel to the MouseWheel handler first and lets the base control scroll only
 * when there is no handler or it returns false.
 */
#include "framework/gui/WheelControls.h"

#include <QApplication>
#include <QWheelEvent>

namespace fw {

// The canvas's convention: one notch is one step, positive towards the operator.
bool ReportWheel(const std::function<bool(int, int, int, int)> &handler, QWidget *w, QWheelEvent *e) {
    if (!handler)
        return false;
    const QPoint pos = w->mapFromGlobal(e->globalPosition().toPoint());
    // Dividing a QPoint rounds to the nearest step: a delta of 30 still calls the handler, with 0
    // steps, and 120 becomes -1 after the sign change.
    const QPoint d = e->angleDelta() / 120;
    return handler(pos.x(), pos.y(), -d.x(), -d.y());
}

void WheelListBox::wheelEvent(QWheelEvent *e) {
    if (ReportWheel(MouseWheel, this, e)) {
        e->accept();
        return;
    }
    ListBox::wheelEvent(e);
}

WheelTextArea::WheelTextArea(QWidget *parent, int left, int top, int width, int height, const QString &text)
    : TextArea(parent, left, top, width, height, text) {
    connect(this, &QTextEdit::selectionChanged, this, [this] {
        if (SelChange)
            SelChange();
    });
}

void WheelTextArea::wheelEvent(QWheelEvent *e) {
    if (ReportWheel(MouseWheel, this, e)) {
        e->accept();
        return;
    }
    TextArea::wheelEvent(e);
}

void SimulateWheel(QWidget *w, int x, int y, int steps) {
    const QPoint local(x, y);
    const QPoint global = w->mapToGlobal(local);
    // Two steps give a delta of -240, which ReportWheel turns back into dy 2.
    QWheelEvent e(QPointF(local), QPointF(global), QPoint(), QPoint(0, -120 * steps), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

} // namespace fw
