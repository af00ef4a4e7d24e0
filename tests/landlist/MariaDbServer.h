// A private MariaDB server for one test: installed into a scratch folder, listening on a
// free port of 127.0.0.1 and on a socket in that folder, stopped when the object goes.
#pragma once

#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace landlisttest {

class MariaDbServer {
public:
    // Starts the server; false with the reason in *why (missing packages: `missing` is set).
    bool Start(QString *why, bool *missing) {
        *missing = false;
        const QStringList paths = {"/usr/sbin", "/usr/bin", "/usr/local/sbin", "/usr/local/bin"};
        server_ = QStandardPaths::findExecutable("mariadbd", paths);
        install_ = QStandardPaths::findExecutable("mariadb-install-db", paths);
        client_ = QStandardPaths::findExecutable("mariadb", paths);
        if (server_.isEmpty() || install_.isEmpty() || client_.isEmpty()) {
            *missing = true;
            *why = "mariadb-server and mariadb-client are not installed";
            return false;
        }
        if (!dir_.isValid()) {
            *why = "no scratch folder";
            return false;
        }
        const QString data = dir_.filePath("data");
        const QString tmp =
            dir_.filePath("tmp"); // temporary tables of servers running side by side must not meet
        QDir().mkpath(tmp);
        QStringList install = {"--no-defaults", "--datadir=" + data, "--tmpdir=" + tmp,
                               "--auth-root-authentication-method=normal", "--skip-test-db"};
        if (geteuid() == 0)
            install << "--user=root";
        QProcess setup;
        setup.setProcessChannelMode(QProcess::MergedChannels);
        setup.start(install_, install);
        if (!setup.waitForFinished(90000) || setup.exitCode() != 0) {
            *why = "mariadb-install-db failed: " + QString::fromLocal8Bit(setup.readAll()).left(1500);
            return false;
        }
        // A free port can be taken by another test between the look and the bind: then the
        // server stops at once and another port is tried.
        for (int attempt = 0; attempt < 10; ++attempt) {
            port_ = FreePort();
            QStringList args = {"--no-defaults",
                                "--datadir=" + data,
                                "--tmpdir=" + tmp,
                                "--socket=" + Socket(),
                                "--port=" + QString::number(port_),
                                "--bind-address=127.0.0.1",
                                "--pid-file=" + dir_.filePath("pid"),
                                "--log-error=" + dir_.filePath("error.log"),
                                "--skip-log-bin",
                                "--innodb-buffer-pool-size=16M"};
            if (geteuid() == 0)
                args << "--user=root";
            process_ = std::make_unique<QProcess>();
            process_->setProcessChannelMode(QProcess::MergedChannels);
            process_->start(server_, args);
            if (!process_->waitForStarted(10000)) {
                *why = "mariadbd did not start";
                return false;
            }
            for (int i = 0; i < 300; ++i) { // up to 30 s
                QTcpSocket probe;
                probe.connectToHost(QHostAddress::LocalHost, quint16(port_));
                if (probe.waitForConnected(100) && QFile::exists(Socket()))
                    return true;
                if (process_->state() == QProcess::NotRunning)
                    break;
                QThread::msleep(100);
            }
            if (process_->state() != QProcess::NotRunning)
                break; // running but not answering: give up
        }
        QFile log(dir_.filePath("error.log"));
        log.open(QIODevice::ReadOnly);
        *why = "mariadbd did not come up: " + QString::fromLocal8Bit(log.readAll()).right(600);
        return false;
    }

    ~MariaDbServer() {
        if (process_ && process_->state() != QProcess::NotRunning) {
            process_->terminate();
            if (!process_->waitForFinished(30000))
                process_->kill();
            process_->waitForFinished(5000);
        }
    }

    int Port() const { return port_; }
    QString Socket() const { return dir_.filePath("sock"); }

    // Runs SQL as the server's root user through the socket; the client's output in *out.
    bool Sql(const QString &sql, QString *out = nullptr) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(client_, {"--no-defaults", "--socket=" + Socket(), "-u", "root", "--batch", "-e", sql});
        const bool ok =
            p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        const QString text = QString::fromUtf8(p.readAll());
        if (out)
            *out = text;
        EXPECT_TRUE(ok) << sql.toStdString() << "\n" << text.toStdString();
        return ok;
    }

private:
    // A free port below the kernel's ephemeral range, which every outgoing connection and
    // every listener on port 0 of the tests running beside this one draws from.
    static int FreePort() {
        for (int i = 0; i < 200; ++i) {
            const int port = 20000 + int(QRandomGenerator::global()->bounded(12000));
            QTcpServer s;
            if (s.listen(QHostAddress::LocalHost, quint16(port)))
                return port;
        }
        QTcpServer s;
        s.listen(QHostAddress::LocalHost, 0);
        return s.serverPort();
    }

    QTemporaryDir dir_;
    QString server_, install_, client_;
    int port_ = 0;
    std::unique_ptr<QProcess> process_;
};

// Starts a server for the test or skips it when the packages are missing.
#define START_MARIADB_OR_SKIP(server) TARVIK_START_PEER_OR_SKIP(server)

} // namespace landlisttest
