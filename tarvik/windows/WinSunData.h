#pragma once
// The solar-data window ("Solar Terrestrial Data"): the solar-data service's image, linked to
// the service's page, fetched again every two minutes. A click on the image opens the page in
// the desktop's web browser. When the image cannot be fetched the window says that the data is
// not reachable and why (a note too long for the window scrolls), and tries again at the next
// reload; closing the window ends a fetch under way.
// The page and image addresses are the preferences SolarPageAddress and SolarImageAddress (http
// or https); the position is kept under "WinSunData".

#include "framework/core/Timer.h"
#include "framework/gui/Controls.h"
#include "framework/gui/Window.h"

#include <QString>

#include <memory>

namespace fw {
class HttpClient;
struct HttpReply;
} // namespace fw

namespace tarvik {

class WinSunData : public fw::Window {
public:
    static WinSunData &Open();

    WinSunData();
    ~WinSunData() override;

    fw::HTMLViewer *HTMLView = nullptr;
    fw::Timer *TimerReload = nullptr;

    QString pageAddress, imageAddress;
    bool reachable = false; // the last fetch brought the image
    int loads = 0;          // fetches finished

    void Reload();
    void TimerReload_Action();
    void Event_Open() override;
    void Event_Close() override;
    void AddMenuHandlers();
    bool _WindowClose_Action();
    bool _WindowHide_Action();
    bool _WindowResetPosition_Action();

private:
    void ShowImage(const QByteArray &image, const QString &error);
    void ImageReceived(const fw::HttpReply &reply);
    std::unique_ptr<fw::HttpClient> http_; // made by the first reload, dropped on close
};

} // namespace tarvik
