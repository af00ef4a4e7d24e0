// Real TLS peers on 127.0.0.1 for the HTTP client's tests, in a scratch folder and stopped when
// the object goes: certificates for localhost made by openssl, `openssl s_server` answering every
// request with its status page, socat putting TLS in front of a TCP port (a proxy reached over
// TLS is tinyproxy, or a stand-in, behind it), tinyproxy; and curl asked the same, to compare.
#pragma once

#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <vector>

namespace frameworktest {

class TlsPeers {
public:
    // Finds the programs; false with the reason in *why (*missing: one is not installed).
    bool Start(QString *why, bool *missing) {
        *missing = false;
        const QStringList paths = {"/usr/sbin", "/usr/bin", "/usr/local/sbin", "/usr/local/bin"};
        for (const char *name : {"openssl", "socat", "tinyproxy", "curl"}) {
            const QString found = QStandardPaths::findExecutable(name, paths);
            if (found.isEmpty()) {
                *missing = true;
                *why = QStringLiteral("%1 is not installed").arg(name);
                return false;
            }
            programs_[name] = found;
        }
        if (!dir_.isValid()) {
            *why = "no scratch folder";
            return false;
        }
        return true;
    }

    ~TlsPeers() {
        for (auto &p : running_) {
            p->terminate();
            if (!p->waitForFinished(5000))
                p->kill();
            p->waitForFinished(2000);
        }
    }

    QString Path(const QString &name) const { return QDir(dir_.path()).filePath(name); }

    // A self-signed certificate for localhost and 127.0.0.1 as `name`.pem, its key beside it as
    // `name`-key.pem; its path.
    QString Certificate(const QString &name) {
        const QString cert = Path(name + ".pem");
        Run("openssl",
            {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-subj",
             "/CN=localhost/O=" + name, "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1", "-days", "2",
             "-keyout", Key(cert), "-out", cert});
        return cert;
    }
    static QString Key(const QString &cert) { return cert.chopped(4) + "-key.pem"; }

    // The name OpenSSL's look-up by hashed name gives the certificate's file in a folder:
    // `<subject hash>.<n>`.
    QString HashedName(const QString &cert, int n = 0) {
        return Run("openssl", {"x509", "-hash", "-noout", "-in", cert}).trimmed() + "." + QString::number(n);
    }

    // openssl s_server with `cert`, answering each request with its status page; its port.
    int Server(const QString &cert) {
        const int port = FreePort();
        Launch("openssl", {"s_server", "-accept", QStringLiteral("127.0.0.1:%1").arg(port), "-cert", cert,
                           "-key", Key(cert), "-www", "-quiet"});
        return Up(port) ? port : 0;
    }

    // socat taking TLS with `cert` on a port of its own and handing what comes on to `port`.
    int TlsFront(const QString &cert, int port) {
        const int front = FreePort();
        Launch("socat",
               {QStringLiteral("OPENSSL-LISTEN:%1,bind=127.0.0.1,reuseaddr,fork,cert=%2,key=%3,verify=0")
                    .arg(front)
                    .arg(cert, Key(cert)),
                QStringLiteral("TCP:127.0.0.1:%1").arg(port)});
        return Up(front) ? front : 0;
    }

    // tinyproxy on 127.0.0.1; its port.
    int Proxy() {
        const int port = FreePort();
        const QString conf = Path(QStringLiteral("tinyproxy-%1.conf").arg(port));
        QFile f(conf);
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(QStringLiteral("Port %1\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\nLogLevel Info\n"
                               "LogFile \"%2\"\nAllow 127.0.0.1\n")
                    .arg(port)
                    .arg(Path(QStringLiteral("tinyproxy-%1.log").arg(port)))
                    .toLocal8Bit());
        f.close();
        Launch("tinyproxy", {"-d", "-c", conf});
        return Up(port) ? port : 0;
    }

    // What curl gets from `url` with `args` (its CA options, a proxy): the status, 0 when it
    // fails, -1 when it has not ended within `ms` (it is then killed).
    int Curl(const QString &url, const QStringList &args, int ms = 30000) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *v :
             {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy"})
            env.remove(v);
        p.setProcessEnvironment(env);
        p.start(programs_["curl"],
                QStringList{"--silent", "--output", "/dev/null", "--write-out", "%{http_code}"} + args +
                    QStringList{url});
        if (!p.waitForFinished(ms)) {
            p.kill();
            p.waitForFinished(2000);
            return -1;
        }
        return p.readAllStandardOutput().trimmed().toInt();
    }

    static int FreePort() {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

private:
    QString Run(const char *program, const QStringList &args) {
        QProcess p;
        p.start(programs_[program], args);
        const bool ended = p.waitForFinished(60000);
        EXPECT_TRUE(ended && p.exitCode() == 0) << program << " " << args.join(' ').toStdString() << ": "
                                                << p.readAllStandardError().toStdString();
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    }

    void Launch(const char *program, const QStringList &args) {
        auto p = std::make_unique<QProcess>();
        p->setStandardOutputFile(QProcess::nullDevice());
        p->setStandardErrorFile(Path("peers.log"), QIODevice::Append);
        p->setStandardInputFile(QProcess::nullDevice());
        p->start(programs_[program], args);
        p->waitForStarted(10000);
        running_.push_back(std::move(p));
    }

    // Whether the port takes a connection within 10 s.
    static bool Up(int port) {
        for (int i = 0; i < 100; ++i) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, quint16(port));
            if (probe.waitForConnected(100))
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    QTemporaryDir dir_;
    std::map<std::string, QString> programs_;
    std::vector<std::unique_ptr<QProcess>> running_;
};

} // namespace frameworktest
