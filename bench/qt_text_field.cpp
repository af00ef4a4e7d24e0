// A Qt window with two text fields and nothing behind them, for the side-by-side script: what a
// Qt Widgets window under X spends on the keys of a QSO (typed into the first field, Space to the
// second, Return empties both and goes back) before any logger work: Qt's own style and font,
// no timer, list, label or database.

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace {

class Field : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    Field *next = nullptr, *first = nullptr;

protected:
    void keyPressEvent(QKeyEvent *e) override {
        if (e->key() == Qt::Key_Space && next) {
            next->setFocus();
            return;
        }
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && first) {
            for (Field *f : {first, first->next})
                f->clear();
            first->setFocus();
            return;
        }
        QLineEdit::keyPressEvent(e);
    }
};

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Qt text field"));
    window.resize(776, 545);
    auto *call = new Field(&window);
    auto *exchange = new Field(&window);
    call->setGeometry(46, 248, 86, 20);
    exchange->setGeometry(416, 248, 73, 20);
    call->next = exchange;
    call->first = exchange->first = call;
    window.show();
    call->setFocus();
    return app.exec();
}
