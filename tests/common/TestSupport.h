// Helpers for the test suites.
#pragma once

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace testsupport {

// A fresh empty folder for one test.
class ScratchDir {
public:
    ScratchDir() { EXPECT_TRUE(dir_.isValid()); }
    QString Path() const { return dir_.path(); }
    QString File(const QString &name) const { return QDir(dir_.path()).filePath(name); }
    // Writes `text` to a file in the folder; returns its path.
    QString Write(const QString &name, const QByteArray &text) const {
        QString p = File(name);
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << p.toStdString();
        f.write(text);
        return p;
    }

private:
    QTemporaryDir dir_;
};

// Fixture with a scratch folder.
class ScratchTest : public testing::Test {
protected:
    ScratchDir scratch;
};

// Path of a fixture file under tests/data.
inline QString TestData(const QString &relative) {
    return QDir(qEnvironmentVariable("TARVIK_TEST_DATA")).filePath(relative);
}

// Runs the event loop until pred() holds or ms have passed; returns pred().
template <class Pred> bool PumpUntil(Pred pred, int ms = 5000) {
    if (pred())
        return true;
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (pred())
            loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    tick.start();
    loop.exec();
    return pred();
}

} // namespace testsupport
