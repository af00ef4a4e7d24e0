#pragma once
// The main window with a log open (EntryWindow), links that record what logging, editing,
// deleting and notes hand to the memory pad, band map, spot list, real-time windows and LAN,
// and helpers that read the `logbook` rows.

#include "EntryWindowSupport.h"

#include "tarvik/logging/LanTexts.h"
#include "tarvik/logging/LogLinks.h"

#include "framework/gui/Dialogs.h"

namespace wintest {

class RecordingLogLinks : public tarvik::logging::LogLinks {
public:
    QStringList calls;
    QList<QSO> lanQsos;
    QStringList edits, deletes, notes;
    void MemPadRemoveCall(const QString &call, const QString &band, const QString &mode) override {
        calls << "MemPad " + call + " " + band + " " + mode;
    }
    void BandMapMakeGreen(const QString &call, int band) override {
        calls << QString("MakeGreen %1 %2").arg(call).arg(band);
    }
    void BandMapWorkedSpot(const QString &call, double kHz, int band, const QString &) override {
        calls << QString("WorkedSpot %1 %2 %3").arg(call).arg(kHz).arg(band);
    }
    void SpotListRemoveMulti(const QString &call, const QString &band) override {
        calls << "RemoveMulti " + call + " " + band;
    }
    void RealTimeLogged(const QSO &q) override { calls << "RealTime " + q.Callsign; }
    void RealTimeReCalc() override { calls << "ReCalc"; }
    void QSOlogged(const QSO &q, const QString &band, const QString &qrg, const QString &mode) override {
        calls << "QSOlogged " + q.Callsign + " " + band + " " + qrg + " " + mode;
        lanQsos << q;
    }
    void RequestEditQSO(const QString &oldKey, const QString &newValues) override {
        edits << oldKey + QChar(2) + newValues;
    }
    void RequestDeleteQSO(const QString &key) override { deletes << key; }
    void RequestAddNote(const QString &key, const QString &note) override {
        notes << tarvik::logging::NoteValue(key, note);
    }
};

class SaveWindow : public EntryWindow {
protected:
    void SetUp() override {
        EntryWindow::SetUp();
        w->SetLogLinks(&logLinks);
        fw::DialogScript::ClearShown();
    }
    void TearDown() override {
        w->SetLogLinks(nullptr);
        EntryWindow::TearDown();
    }

    // Types a QSO into the entry line and logs it, a minute after the one before (the log
    // database's clock offset moves on), so that the newest-first list has one order.
    void Enter(const QString &call, const QString &rx = {}) {
        w->State().times.ServerTimeOffset += 60;
        w->EditCall->SetText(call);
        w->EditNumRX->SetText(rx);
        w->SavetoLog();
    }
    // A column of every row, in id order.
    QStringList Column(const QString &column) {
        QStringList out;
        fw::RecordSet rs = DBModul::DBase->SQLSelect("SELECT " + column + " FROM logbook ORDER BY id");
        for (int r = 0; r < rs.RecordCount(); ++r, rs.MoveNext())
            out << rs.Field(0).StringValue();
        return out;
    }
    QStringList ListColumn(int cell) {
        QStringList out;
        for (int r = 0; r < w->ListLog->ListCount(); ++r)
            out << w->ListLog->Cell(r, cell);
        return out;
    }
    int RowOf(const QString &call) {
        for (int r = 0; r < w->ListLog->ListCount(); ++r)
            if (w->ListLog->Cell(r, 2) == call)
                return r;
        return -1;
    }

    RecordingLogLinks logLinks;
};

} // namespace wintest
