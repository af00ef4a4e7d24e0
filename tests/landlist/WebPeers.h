// Real web peers for one test, in a scratch folder on free ports, stopped when the object goes:
// nginx serving the folder Www() on 127.0.0.1 and ::1 (plain), a server that answers 301 with
// the same path on the plain one (moved), one that sends text gzip-encoded (gzip), one with TLS
// and a certificate of its own (tls, trusted through CaFile()), one that moves http to that TLS
// server (toTls), a TLS one that moves back to the plain one (back), a plain one that moves to that one
// (downgrade: http, https, http again), a TLS one that speaks TLS 1.0 only (oldTls), a TLS one that
// hands every request on to the server at port `upstream` (lateTls: a stand-in that thinks before it
// answers, say) and a plain one that moves to it (toLateTls); and tinyproxy on 127.0.0.1 in front of
// them all (proxy). POST to /dx/AddDxCall.php answers "1 entries added. "; the log gives each
// request's body length (len=). Runs unprivileged as well as root.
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
#include <initializer_list>
#include <memory>
#include <vector>

namespace landlisttest {

class WebPeers {
public:
    int plain = 0, moved = 0, gzip = 0, tls = 0, toTls = 0, back = 0, downgrade = 0, oldTls = 0, proxy = 0;
    int lateTls = 0, toLateTls = 0;
    int upstream = 0; // set before Start

    // Starts both; false with the reason in *why (missing packages: *missing is set).
    bool Start(QString *why, bool *missing) {
        *missing = false;
        const QStringList paths = {"/usr/sbin", "/usr/bin", "/usr/local/sbin", "/usr/local/bin"};
        const QString nginx = QStandardPaths::findExecutable("nginx", paths);
        const QString tinyproxy = QStandardPaths::findExecutable("tinyproxy", paths);
        const QString openssl = QStandardPaths::findExecutable("openssl", paths);
        if (nginx.isEmpty() || tinyproxy.isEmpty() || openssl.isEmpty()) {
            *missing = true;
            *why = "nginx, tinyproxy and openssl are not installed";
            return false;
        }
        if (!dir_.isValid()) {
            *why = "no scratch folder";
            return false;
        }
        QDir().mkpath(Www() + "/dx");
        QDir().mkpath(Path("tmp"));
        if (!Run(openssl,
                 {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                  "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1,IP:::1",
                  "-days", "2", "-keyout", Path("key.pem"), "-out", CaFile()},
                 why))
            return false;
        for (int attempt = 0; attempt < 3; ++attempt) {
            Stop();
            // Every port differs: nginx takes two servers on one port for names of one server.
            FreePorts({&plain, &moved, &gzip, &tls, &toTls, &back, &downgrade, &oldTls, &proxy, &lateTls,
                       &toLateTls});
            WriteConfigs();
            nginx_ = Launch(nginx, {"-p", Path(""), "-e", Path("error.log"), "-c", Path("nginx.conf")});
            proxy_ = Launch(tinyproxy, {"-d", "-c", Path("tinyproxy.conf")});
            if (Up({plain, moved, gzip, tls, toTls, back, downgrade, oldTls, proxy, lateTls, toLateTls}))
                return true;
        }
        *why = "nginx or tinyproxy did not come up: " + Text("error.log") + Text("tinyproxy.log").right(600);
        return false;
    }

    ~WebPeers() { Stop(); }

    QString Www() const { return Path("www"); }
    QString CaFile() const { return Path("cert.pem"); }
    QString KeyFile() const { return Path("key.pem"); }
    QString AccessLog() const { return Text("access.log"); }
    // "127.0.0.1:port"
    static QString Local(int port) { return QStringLiteral("127.0.0.1:%1").arg(port); }

private:
    QString Path(const QString &name) const { return QDir(dir_.path()).filePath(name); }
    QString Text(const QString &name) const {
        QFile f(Path(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }
    void Write(const QString &name, const QString &text) const {
        QFile f(Path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
        f.write(text.toUtf8());
    }

    void WriteConfigs() const {
        const QString listen = "listen 127.0.0.1:%1 %2; listen [::1]:%1 %2;";
        const QString tmp = Path("tmp");
        QString c = "daemon off;\nmaster_process off;\npid " + Path("nginx.pid") + ";\nerror_log " +
                    Path("error.log") + ";\nevents { worker_connections 64; }\nhttp {\n";
        c += "  log_format via '$request $status via=\"$http_via\" sent=$sent_http_content_encoding "
             "len=$content_length';\n";
        c += "  access_log " + Path("access.log") + " via;\n";
        for (const char *t : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
            c += QString("  %1_temp_path %2/%1;\n").arg(t, tmp);
        c += "  types { text/plain txt; }\n  default_type application/octet-stream;\n";
        const QString site =
            "root " + Www() + "; location = /dx/AddDxCall.php { return 200 \"1 entries added. \"; }";
        c += "  server { " + listen.arg(plain).arg("") + " " + site + " }\n";
        c += "  server { " + listen.arg(moved).arg("") +
             " return 301 http://127.0.0.1:" + QString::number(plain) + "$request_uri; }\n";
        c += "  server { " + listen.arg(gzip).arg("") + " " + site +
             " gzip on; gzip_types text/plain; gzip_min_length 0; }\n";
        c += "  server { " + listen.arg(tls).arg("ssl") + " ssl_certificate " + CaFile() +
             "; ssl_certificate_key " + Path("key.pem") + "; " + site + " }\n";
        c += "  server { " + listen.arg(toTls).arg("") +
             " return 301 https://localhost:" + QString::number(tls) + "$request_uri; }\n";
        c += "  server { " + listen.arg(back).arg("ssl") + " ssl_certificate " + CaFile() +
             "; ssl_certificate_key " + Path("key.pem") +
             "; return 301 http://127.0.0.1:" + QString::number(plain) + "$request_uri; }\n";
        c += "  server { " + listen.arg(downgrade).arg("") +
             " return 301 https://localhost:" + QString::number(back) + "$request_uri; }\n";
        c += "  server { " + listen.arg(oldTls).arg("ssl") + " ssl_certificate " + CaFile() +
             "; ssl_certificate_key " + Path("key.pem") +
             "; ssl_protocols TLSv1; ssl_ciphers DEFAULT@SECLEVEL=0; " + site + " }\n";
        c += "  server { " + listen.arg(lateTls).arg("ssl") + " ssl_certificate " + CaFile() +
             "; ssl_certificate_key " + Path("key.pem") +
             "; location / { proxy_pass http://127.0.0.1:" + QString::number(upstream > 0 ? upstream : 9) +
             "; } }\n";
        c += "  server { " + listen.arg(toLateTls).arg("") +
             " return 301 https://localhost:" + QString::number(lateTls) + "$request_uri; }\n}\n";
        Write("nginx.conf", c);
        Write("tinyproxy.conf",
              QString("Port %1\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\nLogFile \"%2\"\n"
                      "LogLevel Info\nPidFile \"%3\"\nAllow 127.0.0.1\n")
                  .arg(proxy)
                  .arg(Path("tinyproxy.log"), Path("tinyproxy.pid")));
    }

    static bool Run(const QString &program, const QStringList &args, QString *why) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return true;
        *why = program + " failed: " + QString::fromLocal8Bit(p.readAll()).right(600);
        return false;
    }

    static std::unique_ptr<QProcess> Launch(const QString &program, const QStringList &args) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->setStandardOutputFile(QProcess::nullDevice());
        p->start(program, args);
        p->waitForStarted(10000);
        return p;
    }

    // Whether every port takes a connection within 10 s, while both programs run.
    bool Up(const std::vector<int> &ports) const {
        for (int port : ports) {
            bool up = false;
            for (int i = 0; i < 100 && !up; ++i) {
                if (nginx_->state() == QProcess::NotRunning || proxy_->state() == QProcess::NotRunning)
                    return false;
                QTcpSocket probe;
                probe.connectToHost(QHostAddress::LocalHost, quint16(port));
                up = probe.waitForConnected(100);
                if (!up)
                    QThread::msleep(100);
            }
            if (!up)
                return false;
        }
        return true;
    }

    void Stop() {
        for (auto *p : {&nginx_, &proxy_}) {
            if (*p && (*p)->state() != QProcess::NotRunning) {
                (*p)->terminate();
                if (!(*p)->waitForFinished(10000))
                    (*p)->kill();
                (*p)->waitForFinished(5000);
            }
            p->reset();
        }
    }

    // Free ports, all different: each is held until all are chosen.
    static void FreePorts(std::initializer_list<int *> ports) {
        std::vector<std::unique_ptr<QTcpServer>> held;
        for (int *port : ports) {
            held.push_back(std::make_unique<QTcpServer>());
            held.back()->listen(QHostAddress::LocalHost, 0);
            *port = held.back()->serverPort();
        }
    }

    QTemporaryDir dir_;
    std::unique_ptr<QProcess> nginx_, proxy_;
};

// Starts the peers for the test or skips it when the packages are missing.
#define START_WEB_PEERS_OR_SKIP(peers) TARVIK_START_PEER_OR_SKIP(peers)

} // namespace landlisttest
