#pragma once
// The "Select Log" window: finds the contest logs held as databases on a MySQL/MariaDB
// server and renames an entity prefix in the chosen ones.

#include "framework/gui/Framework.h"
#include "landlist/core/LogServer.h"

namespace landlist {

class WinTarvik : public fw::Window {
    Q_OBJECT
public:
    WinTarvik();

    // Where the server settings of the log program are read ("DBI" of Spotvane.plist).
    static QString SettingsFile();

    // Controls, in creation and keyboard order
    fw::ListBox *List = nullptr;
    fw::TextField *EditHost = nullptr;
    fw::TextField *EditPort = nullptr;
    fw::TextField *EditUser = nullptr;
    fw::TextField *EditPasswort = nullptr;
    fw::PushButton *PushOkay = nullptr;
    fw::PushButton *PushCancel = nullptr;
    fw::Label *StaticText1 = nullptr;
    fw::Label *StaticText2 = nullptr;
    fw::Label *StaticText4 = nullptr;
    fw::PushButton *PushSearch = nullptr;
    fw::Label *StaticText3 = nullptr;
    fw::Label *StaticText5 = nullptr;
    fw::Label *StaticText6 = nullptr;
    fw::PopupMenu *PopFrom = nullptr;
    fw::PopupMenu *PopTo = nullptr;

    void Event_Open() override;
    void PushSearch_Action();
    void List_Change();
    bool List_CellBackgroundPaint(fw::Graphics &g, int row, int column);
    void PopTo_Open();
    void PushOkay_Action();
    void PushCancel_Action();

    // The settings of the last search, which a rename uses.
    const LogServer::Settings &Db() const { return db; }
    // How connections are made (the MariaDB client unless a test puts another in place).
    LogServer::ConnectionFactory Connections = LogServer::MakeMariaDbConnection;

private:
    void SearchLogs();
    LogServer::Settings FieldSettings() const;

    LogServer::Settings db;
    QStringList dxcc;
    // Password read from the settings file: its bytes, and the text the field shows for them.
    QByteArray dbiPassword_;
    QString dbiPasswordShown_;
};

} // namespace landlist
