#pragma once
// The main window with a WPX log open, its LAN bound to 127.0.0.2, and a second station, a bare
// group socket, on 127.0.0.3, the two addresses the group's only targets. The window's LAN is
// as it was again after each test.

#include "SaveWindowSupport.h"

#include "tarvik/lan/LanLink.h"
#include "tarvik/windows/WinLAN.h"

#include "framework/core/UdpGroupSocket.h"

#include <QHostAddress>

namespace wintest {

class LanPeerWindow : public SaveWindow {
protected:
    void SetUp() override {
        SaveWindow::SetUp();
        OpenLog(6);
        const QList<QHostAddress> targets{QHostAddress("127.0.0.2"), QHostAddress("127.0.0.3")};
        w->AutoLAN->BindAddress = QHostAddress("127.0.0.2");
        w->AutoLAN->GroupTargets = targets;
        peer.BindAddress = QHostAddress("127.0.0.3");
        peer.GroupTargets = targets;
    }
    void TearDown() override {
        peer.Close();
        w->State().LAN = {};
        w->RestartLan();
        w->AutoLAN->BindAddress = QHostAddress(QHostAddress::AnyIPv4);
        w->AutoLAN->GroupTargets.clear();
        if (tarvik::WinLAN *l = tarvik::WinLAN::IfOpen())
            l->Close();
        SaveWindow::TearDown();
    }

    // The LAN's notices as the LAN window lists them (newest first), and the newest.
    QStringList LanNotices() const {
        QStringList out;
        for (const tarvik::unbidden::Board::Item &l : w->Unbidden().Lines())
            if (!l.question)
                out << l.text;
        return out;
    }
    QString NewestLanNotice() const { return LanNotices().value(0); }

    fw::UdpGroupSocket peer;
};

} // namespace wintest
