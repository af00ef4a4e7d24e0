// Digital modes. Prints:
//   digital_pickup_ms         call pick-up over a 50,000-character received text against a
//                             50,000-QSO log (median of 20 full scans)
//   digital_spectrum_line_us  one FFT line from 4096 samples plus one waterfall row (mean)
//   xmlrpc_reply_parse_us     one poll reply as fldigi sends it (HTTP header, rx.get_data with
//                             40 decoded characters in base64) read, parsed and turned into text
//                             (median of 50 batches of 200)
//   rx_flood_start_rss_mb     the logger's resident memory (main window offscreen, RTTY through
//                             the modem bridge) before the flood below
//   rx_flood_peak_rss_mb      its peak while a stand-in modem answers every 200 ms poll with
//                             400,000 received characters for 20 s (about 40 million in all)
//   rx_flood_end_rss_mb       its resident memory after the flood
//   rx_flood_received_mchars  the characters received, in millions
//   rx_long_line_gui_cpu_pct  the share of a core the logger's GUI thread takes while the modem
//                             answers every poll with 60,000 characters without a blank or a
//                             line end (10 s)
//   rx_blank_text_gui_cpu_pct the same with 60,000 characters of words and blanks
// Details go to the error output.

#include "bench/BenchApp.h"
#include "tarvik/digital/FldigiBridge.h"
#include "tarvik/digital/Pickup.h"
#include "tarvik/digital/Spectrum.h"
#include "tarvik/digital/SpectrumFft.h"
#include "tarvik/digital/XmlRpc.h"
#include "tarvik/entry/CallTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

using namespace tarvik;

namespace {

QString Call(int i) {
    static const char *prefixes[] = {"DL", "OK", "G", "F", "SM", "K", "W", "JA", "UA", "EA"};
    return QString("%1%2%3%4%5")
        .arg(prefixes[i % 10])
        .arg(i % 10)
        .arg(QChar('A' + (i / 10) % 26))
        .arg(QChar('A' + (i / 260) % 26))
        .arg(QChar('A' + (i / 6760) % 26));
}

double PickupMs() {
    entry::CallTableBuilder builder;
    const char *bands[] = {"20", "40", "80", "15", "10"};
    for (int i = 0; i < 50000; ++i)
        builder.AddQso(Call(i % 20000), bands[i % 5], i % 3 ? "RTTY" : "CW");
    const auto log = builder.Build();
    QString text;
    for (int i = 0; text.size() < digital::kMaxReceivedChars - 40; ++i) {
        const QString c = Call((i * 7919) % 40000);
        switch (i % 3) {
        case 0:
            text += "CQ TEST " + c + " " + c + " K\n";
            break;
        case 1:
            text += "TU 5NN 14 " + c + "\n";
            break;
        default:
            text += "#E$ RYRY DE " + c + " \n";
        }
    }
    digital::PickupLookups lk;
    lk.inLog = [&](const QString &c) {
        const int idx = log->Find(c);
        return idx < 0 ? 0 : (log->Worked(idx, "20", "RTTY") ? 2 : 1);
    };
    lk.inMaster = [](const QString &) { return false; };
    lk.myCall = "SM5ZZZ";
    std::vector<double> ms;
    size_t sink = 0;
    for (int run = 0; run < bench::Sized(20, 2); ++run) {
        QElapsedTimer t;
        t.start();
        const digital::PickupResult r = digital::Scan(text, 0, lk);
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        sink += r.colours.size() + static_cast<size_t>(r.listed.size());
    }
    std::sort(ms.begin(), ms.end());
    std::fprintf(stderr, "text %lld characters, %zu coloured per scan\n", static_cast<long long>(text.size()),
                 sink / 20);
    return ms[ms.size() / 2];
}

double SpectrumLineUs() {
    std::vector<float> s(digital::kFftSize);
    for (int i = 0; i < digital::kFftSize; ++i)
        s[static_cast<size_t>(i)] = static_cast<float>(
            0.3 * std::sin(2 * M_PI * 2125.0 * i / digital::kSampleRate) + 0.01 * std::sin(i * 0.37));
    digital::SpectrumFft fft;
    const auto table = digital::ColourTable(60);
    QImage pic(digital::kColumns, digital::kRows, QImage::Format_ARGB32);
    pic.fill(Qt::black);
    const digital::ReceiveWindow w = digital::WindowFor(0, 1);
    const int kLines = bench::Sized(2000, 20);
    QElapsedTimer t;
    t.start();
    for (int n = 0; n < kLines; ++n) {
        const QByteArray line = fft.Line(s.data());
        const qsizetype bpl = pic.bytesPerLine();
        std::memmove(pic.bits(), pic.bits() + bpl, static_cast<size_t>(bpl * (digital::kRows - 1)));
        const auto levels = digital::ColumnLevels(line, w);
        auto *row = reinterpret_cast<QRgb *>(pic.scanLine(digital::kRows - 1));
        for (int i = 0; i < digital::kColumns; ++i)
            row[i] = table[static_cast<size_t>(levels[static_cast<size_t>(i)])].rgb();
    }
    return static_cast<double>(t.nsecsElapsed()) / 1000.0 / kLines;
}

double XmlRpcReplyParseUs() {
    const QByteArray text = "CQ CQ TEST DE SM5ZZZ SM5ZZZ K\nTU 599 14 ";
    const QByteArray body =
        "<?xml version=\"1.0\"?>\r\n<methodResponse><params><param>\r\n\t<value><base64>" + text.toBase64() +
        "</base64></value>\r\n</param></params></methodResponse>\r\n";
    const QByteArray reply = "HTTP/1.1 200 OK\r\nServer: XMLRPC++ 0.8\r\nContent-Type: text/xml\r\n"
                             "Content-length: " +
                             QByteArray::number(body.size()) + "\r\n\r\n" + body;
    constexpr int kBatch = 200;
    std::vector<double> us;
    size_t sink = 0;
    for (int run = 0; run < bench::Sized(50, 2); ++run) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < kBatch; ++i) {
            const digital::xmlrpc::HttpReply http = digital::xmlrpc::ReadHttp(reply, false);
            const digital::xmlrpc::Response r = digital::xmlrpc::Parse(http.body);
            sink += static_cast<size_t>(digital::xmlrpc::Text(r.value).size());
        }
        us.push_back(static_cast<double>(t.nsecsElapsed()) / 1000.0 / kBatch);
    }
    std::sort(us.begin(), us.end());
    std::fprintf(stderr, "reply %lld bytes, %zu characters decoded per reply\n",
                 static_cast<long long>(reply.size()), sink / (50 * kBatch));
    return us[us.size() / 2];
}

// A modem on 127.0.0.1 that answers rx.get_data with `chars` received characters (lines of
// calls, in base64 as fldigi sends them) and every other call with an empty text.
class FloodModem : public QObject {
public:
    FloodModem(int chars = kChars) : FloodModem(Lines(chars), false) {}
    // Answers with `text`, in base64 or as a string.
    FloodModem(const QByteArray &text, bool asString) : chars_(int(text.size())) {
        rx_ = Reply(asString ? "<string>" + text + "</string>" : "<base64>" + text.toBase64() + "</base64>");
        empty_ = Reply("<string></string>");
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = server_.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { Read(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    static constexpr int kChars = 400000;
    int Port() const { return server_.serverPort(); }
    qint64 sent = 0; // received characters handed out

    // Lines of calls, `chars` characters in all.
    static QByteArray Lines(int chars) {
        QByteArray text;
        for (int i = 0; text.size() < chars; ++i)
            text += (i % 2 ? "TU 599 14 " : "CQ TEST DE ") + Call(i % 5000).toLatin1() + "\n";
        text.truncate(chars);
        return text;
    }

private:
    static QByteArray Reply(const QByteArray &value) {
        const QByteArray body = "<?xml version=\"1.0\"?><methodResponse><params><param><value>" + value +
                                "</value></param></params></methodResponse>";
        return "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }
    void Read(QTcpSocket *s) {
        QByteArray &in = in_[s];
        in += s->readAll();
        const qsizetype end = in.indexOf("\r\n\r\n");
        if (end < 0 || !in.contains("</methodCall>"))
            return;
        const bool rx = in.contains("<methodName>rx.get_data</methodName>");
        in_.erase(s);
        if (rx)
            sent += chars_;
        s->write(rx ? rx_ : empty_);
        s->disconnectFromHost();
    }

    QTcpServer server_;
    int chars_ = 0;
    QByteArray rx_, empty_;
    std::map<QTcpSocket *, QByteArray> in_;
};

// The logger's peak memory (VmHWM) in MB.
double PeakMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    return 0;
}

// The second process: the logger on the log, RTTY through the modem bridge to the flood.
int RxFlood(int argc, char **argv, const QString &logPath) {
    bench::Logger logger(argc, argv, logPath);
    if (!logger.Ok()) {
        std::fprintf(stderr, "the logger did not open %s\n", qPrintable(logPath));
        return 1;
    }
    FloodModem modem;
    WinMain &w = logger.Window();
    w.SetModemBridge(std::make_unique<digital::FldigiBridge>(QStringLiteral("127.0.0.1"), modem.Port()));
    w.State().digital.RTTYSavedInterface = 3;
    w.SelectMode(2); // RTTY
    bench::Logger::Idle(1000);
    const double start = bench::ResidentMb();
    double peak = start;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < bench::Sized(20000, 1000)) {
        bench::Logger::Idle(250);
        peak = std::max(peak, bench::ResidentMb());
    }
    peak = std::max(peak, PeakMb());
    std::fprintf(stderr, "rx flood: %lld characters received, %lld in the text area\n",
                 static_cast<long long>(modem.sent), static_cast<long long>(w.EditRTTY->Text().size()));
    std::printf("rx_flood_start_rss_mb: %.1f\n", start);
    std::printf("rx_flood_peak_rss_mb: %.1f\n", peak);
    std::printf("rx_flood_end_rss_mb: %.1f\n", bench::ResidentMb());
    std::printf("rx_flood_received_mchars: %.1f\n", static_cast<double>(modem.sent) / 1e6);
    return modem.sent > 0 ? 0 : 1;
}

// Processor time of the calling thread so far, in seconds.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The second process: the logger in RTTY through a modem that answers every poll with 60,000
// characters, without a blank or a line end ("long") or words and blanks ("blank").
int RxLongLine(int argc, char **argv, const QString &logPath, const QByteArray &kind) {
    bench::Logger logger(argc, argv, logPath);
    if (!logger.Ok())
        return 1;
    const QByteArray text =
        kind == "long" ? QByteArray(60000, 'A') : FloodModem::Lines(60000).replace('\n', ' ');
    FloodModem modem(text, true);
    WinMain &w = logger.Window();
    w.SetModemBridge(std::make_unique<digital::FldigiBridge>(QStringLiteral("127.0.0.1"), modem.Port()));
    w.State().digital.RTTYSavedInterface = 3;
    w.SelectMode(2); // RTTY
    bench::Logger::Idle(1000);
    const double cpu = ThreadCpuSeconds();
    QElapsedTimer t;
    t.start();
    bench::Logger::Idle(bench::Sized(10000, 500));
    const double share = (ThreadCpuSeconds() - cpu) / (double(t.elapsed()) / 1000.0);
    std::fprintf(stderr, "%s line: %lld characters received, %lld in the text area\n", kind.constData(),
                 static_cast<long long>(modem.sent), static_cast<long long>(w.EditRTTY->Text().size()));
    std::printf("gui_cpu_pct: %.1f\n", share * 100);
    return modem.sent > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && QByteArray(argv[1]) == "--rx-flood")
        return RxFlood(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc == 4 && QByteArray(argv[1]) == "--rx-line")
        return RxLongLine(argc, argv, QString::fromLocal8Bit(argv[2]), argv[3]);
    QCoreApplication app(argc, argv);
    std::printf("digital_pickup_ms: %.3f\n", PickupMs());
    std::printf("digital_spectrum_line_us: %.1f\n", SpectrumLineUs());
    std::printf("xmlrpc_reply_parse_us: %.2f\n", XmlRpcReplyParseUs());
    QTemporaryDir dir;
    const QString log = dir.filePath("rtty.rsd");
    if (!bench::MakeContestLog(log, kWWDX, 100))
        return 1;
    const std::map<QString, double> flood = bench::RunSelf({"--rx-flood", log});
    for (const char *label : {"rx_flood_start_rss_mb", "rx_flood_peak_rss_mb", "rx_flood_end_rss_mb",
                              "rx_flood_received_mchars"}) {
        if (!flood.count(label))
            return 1;
        std::printf("%s: %.1f\n", label, flood.at(label));
    }
    for (const char *kind : {"long", "blank"}) {
        const std::map<QString, double> line = bench::RunSelf({"--rx-line", log, kind});
        if (!line.count("gui_cpu_pct"))
            return 1;
        std::printf("rx_%s_gui_cpu_pct: %.1f\n", kind == std::string("long") ? "long_line" : "blank_text",
                    line.at("gui_cpu_pct"));
    }
    return 0;
}
