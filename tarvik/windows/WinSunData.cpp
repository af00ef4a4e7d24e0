/*
 * Keeps a picture from a web server on show in a small window of fixed size. Opening reads the
 * addresses and calls Reload, as each timer tick does; the reply passes through ImageReceived to
 * ShowImage, where success and failure meet. A failed attempt replaces the old picture with a
 * note, so the view tells how the latest one ended.
 */
#include "tarvik/windows/WinSunData.h"

#include "tarvik/geo/SolarPage.h"

#include "common/plist/gui/plistUI.h"
#include "framework/core/HttpClient.h"
#include "framework/core/Paths.h"
#include "framework/gui/Accessible.h"

#include <QImage>
#include <QTextDocument>
#include <QUrl>

namespace tarvik {

namespace {
constexpr int kTimeoutMs = 20000;
// The image is a few ten kB.
constexpr qint64 kMaxImageBytes = 4 * 1024 * 1024;
const QString kImageName = QStringLiteral("solar-data-image");

QString PrefsPath() {
    return fw::Paths::PreferencesFile(QStringLiteral("TarvikOwn.plist"));
}

// A file address fails on its scheme, an http address without a host on the last test. QUrl turns
// the scheme to lower case, so HTTP in capitals passes.
bool WebAddress(const QString &address) {
    const QUrl url(address);
    return url.isValid() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty();
}
} // namespace

WinSunData &WinSunData::Open() {
    WinSunData &w = fw::Instance<WinSunData>();
    w.Show();
    w.raise();
    return w;
}

WinSunData::WinSunData() : fw::Window(Frame::Document) {
    SetTitle(QStringLiteral("Solar Terrestrial Data"));
    SetBounds(Left(), Top(), 480, 145);
    SetResizable(false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    HTMLView = new fw::HTMLViewer(this, 0, 0, 480, 145);
    HTMLView->SetName(QStringLiteral("HTMLView"));
    HTMLView->setAccessibleName(QStringLiteral("Solar-terrestrial data"));
    HTMLView->setFrameShape(QFrame::NoFrame);
    HTMLView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    HTMLView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Anchor(HTMLView, true, true, true, true);
    TimerReload = new fw::Timer(this, 120000, fw::Timer::ModeMultiple);
    TimerReload->Action = [this] { TimerReload_Action(); };
    AddMenuHandlers();
}

WinSunData::~WinSunData() = default;

// Timer ticks reuse the addresses read here, so a changed preference counts from the next opening.
// Reload runs at once because the first tick is two minutes away.
void WinSunData::Event_Open() {
    plist prefs(PrefsPath());
    plistUI::GetWindow(*prefs.root, QStringLiteral("WinSunData"), *this);
    pageAddress = prefs.root->GetString(QStringLiteral("SolarPageAddress"), geo::kSolarPageDefault);
    imageAddress = prefs.root->GetString(QStringLiteral("SolarImageAddress"), geo::kSolarImageDefault);
    Reload();
}

void WinSunData::Event_Close() {
    http_.reset(); // a fetch under way ends here
    // Other windows keep settings in this file too; reading it again just before the change lets
    // Save keep theirs.
    plist prefs(PrefsPath());
    plistUI::SetWindow(*prefs.root, QStringLiteral("WinSunData"), *this);
    prefs.Save();
}

void WinSunData::TimerReload_Action() {
    Reload();
}

// Fetches the image; the page shows it (or the not-reachable note) once the answer is in.
void WinSunData::Reload() {
    if (!WebAddress(imageAddress)) {
        ShowImage({}, QStringLiteral("only http and https addresses can be loaded"));
        return;
    }
    if (!http_)
        http_ = fw::MakeHttpClient(kTimeoutMs);
    fw::HttpRequest request;
    request.url = imageAddress;
    request.maxBytes = kMaxImageBytes;
    http_->Send(request, {}, [this](const fw::HttpReply &reply) { ImageReceived(reply); });
}

// No answer gives the client's own error text, a status other than 200 its number with any words
// for it in brackets. The body of a 200 goes on as it is, since ShowImage finds out whether it is
// a picture.
void WinSunData::ImageReceived(const fw::HttpReply &reply) {
    if (!reply.Answered()) {
        ShowImage({}, reply.error);
    } else if (reply.status != 200) {
        const QString words = fw::HttpStatusWords(reply.status);
        ShowImage({}, QStringLiteral("the server answered %1").arg(reply.status) +
                          (words.isEmpty() ? QString() : QStringLiteral(" (") + words + QLatin1Char(')')));
    } else {
        ShowImage(reply.content, QString());
    }
}

// Decoding decides: empty or undecodable data gives a null image and so the note. loads also goes
// up for a refused address, for which nothing was sent.
void WinSunData::ShowImage(const QByteArray &data, const QString &error) {
    ++loads;
    const QImage image = data.isEmpty() ? QImage() : QImage::fromData(data);
    reachable = !image.isNull();
    // The picture fills the window; a note too long for it can be scrolled.
    HTMLView->setVerticalScrollBarPolicy(reachable ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    if (!reachable) {
        HTMLView->LoadPage(geo::SolarUnreachableHtml(
            imageAddress, error.isEmpty() ? QStringLiteral("the answer is no picture") : error));
        return;
    }
    // The page gets its picture by this name, so the image is registered before the page is
    // loaded. A page address that WebAddress refuses is passed on empty, and the picture still
    // shows.
    HTMLView->document()->addResource(QTextDocument::ImageResource, QUrl(kImageName), image);
    HTMLView->LoadPage(geo::SolarPageHtml(WebAddress(pageAddress) ? pageAddress : QString(), kImageName));
}

void WinSunData::AddMenuHandlers() {
    AddMenuHandler(QStringLiteral("WindowClose"), [this] { return _WindowClose_Action(); });
    AddMenuHandler(QStringLiteral("WindowHide"), [this] { return _WindowHide_Action(); });
    AddMenuHandler(QStringLiteral("WindowResetPosition"), [this] { return _WindowResetPosition_Action(); });
}

bool WinSunData::_WindowClose_Action() {
    Close();
    return true;
}

bool WinSunData::_WindowHide_Action() {
    MinimizeAll();
    return true;
}

// Moves the window only; the new place is stored by Event_Close.
bool WinSunData::_WindowResetPosition_Action() {
    SetTop(50);
    SetLeft(20);
    return true;
}

} // namespace tarvik
