// The tuning aid: the spectrum trace or waterfall, the tone strip, the view controls,
// and tuning by keys and clicks, "Restore", "Tx Lock" and the PSK submode.
#include "tarvik/digital/Spectrum.h"
#include "tarvik/mainwindow/WinMain_DigitalSide.h"

#include <QPainter>

namespace tarvik {

namespace dg = digital;

namespace {
dg::Tones TonesOf(const DigitalState &d) {
    dg::Tones t;
    t.markRX = d.MarkToneRX, t.spaceRX = d.SpaceToneRX, t.markTX = d.MarkToneTX, t.spaceTX = d.SpaceToneTX;
    t.toneRX = d.ToneRX, t.toneTX = d.ToneTX;
    return t;
}
void Store(DigitalState &d, const dg::Tones &t) {
    d.MarkToneRX = t.markRX, d.SpaceToneRX = t.spaceRX, d.MarkToneTX = t.markTX, d.SpaceToneTX = t.spaceTX;
    d.ToneRX = t.toneRX, d.ToneTX = t.toneTX;
}
bool Is(const WinMain &w, const char *mode) {
    return w.EntryModeText().compare(QLatin1String(mode), Qt::CaseInsensitive) == 0;
}
dg::ReceiveWindow WindowNow(WinMain &w) {
    return dg::WindowFor(w.PopFilter->ListIndex(), w.State().digital.Tones);
}
bool WideModem(const WinMain &w) {
    const int i = w.State().digital.RTTYInterface;
    return i == 4 || i == 5;
}
} // namespace

void WinMain::MakeSpectrum(const QByteArray &line) {
    DigitalSide &side = Digital();
    const dg::ReceiveWindow win = WindowNow(*this);
    if (PopSpectrum->ListIndex() == 1) {
        if (side.pic.isNull() || side.pic.size() != QSize(dg::kColumns, dg::kRows)) {
            side.pic = QImage(dg::kColumns, dg::kRows, QImage::Format_ARGB32);
            side.pic.fill(QColor(22, 13, 130));
        }
        // Up one row; the new row at the bottom.
        const qsizetype bpl = side.pic.bytesPerLine();
        uchar *bits = side.pic.bits();
        std::memmove(bits, bits + bpl, static_cast<size_t>(bpl * (dg::kRows - 1)));
        const auto levels = dg::ColumnLevels(line, win);
        auto *row = reinterpret_cast<QRgb *>(side.pic.scanLine(dg::kRows - 1));
        for (int i = 0; i < dg::kColumns; ++i)
            row[i] =
                state_.digital
                    .m_wfColorTable[static_cast<size_t>(std::clamp(levels[static_cast<size_t>(i)], 0, 255))]
                    .rgb();
    } else {
        side.pic = QImage(dg::kColumns, dg::kRows, QImage::Format_ARGB32);
        side.pic.fill(Qt::transparent);
        QPainter p(&side.pic);
        p.setPen(QColor(186, 207, 155));
        p.drawRect(0, 0, dg::kColumns - 1, dg::kRows - 1);
        p.setPen(Qt::black);
        const auto v = dg::TraceValues(line, win);
        for (int i = 1; i < dg::kColumns; ++i)
            p.drawLine(i, dg::TraceRow(v[static_cast<size_t>(i)]), i - 1,
                       dg::TraceRow(v[static_cast<size_t>(i) - 1]));
    }
    CanSpectrum->Refresh();
}

void WinMain::DrawTones() {
    DigitalSide &side = Digital();
    const bool rtty = Is(*this, "RTTY"), psk = Is(*this, "BPSK");
    if (rtty || psk) {
        side.tones = QImage(dg::kColumns, dg::kRows, QImage::Format_ARGB32);
        side.tones.fill(Qt::transparent);
        QPainter p(&side.tones);
        for (const dg::ToneMark &m :
             dg::ToneMarks(EntryModeText(), TonesOf(state_.digital), WindowNow(*this))) {
            p.setPen(m.color);
            if (m.kind == dg::ToneMark::Kind::Line)
                p.drawLine(m.x, 0, m.x, CanTones->Height() - 1);
            else
                p.drawText(m.x, m.y, m.kind == dg::ToneMark::Kind::Below ? "<--" : "-->");
        }
    }
    CanTones->Refresh();
}

void WinMain::MakeColorsTable(int dbRange) {
    state_.digital.m_wfColorTable = dg::ColourTable(dbRange);
}

void WinMain::CanSpectrum_Paint(fw::Graphics &g) {
    if (!Digital().pic.isNull())
        g.DrawPicture(fw::Picture(Digital().pic), 0, 0);
}

void WinMain::CanTones_Paint(fw::Graphics &g) {
    if (!Digital().tones.isNull())
        g.DrawPicture(fw::Picture(Digital().tones), 0, 0);
}

void WinMain::CanTones_MouseEnter() {
    state_.digital.MouseIsInSpectrum = true;
}
void WinMain::CanTones_MouseExit() {
    state_.digital.MouseIsInSpectrum = false;
}
void WinMain::GroupLED_MouseEnter() {
    state_.digital.MouseIsInSpectrum = true;
}
void WinMain::GroupLED_MouseExit() {
    state_.digital.MouseIsInSpectrum = false;
}

// The tone strip lies over the display: its clicks tune (CanSpectrum_MouseDown).
bool WinMain::CanTones_MouseDown(int x, int y) {
    return CanSpectrum_MouseDown(x, y);
}

bool WinMain::CanSpectrum_MouseDown(int x, int y) {
    DigitalState &d = state_.digital;
    const dg::ReceiveWindow win = WindowNow(*this);
    const double f = dg::ClickTone(x, win);
    const bool keepTx = fw::Keyboard::AsyncKeyDown(Qt::Key_Meta) || BevelTxLock->Value();
    dg::ModemBridge &m = Modem();
    if (Is(*this, "RTTY")) {
        d.MarkToneRX = f;
        d.SpaceToneRX = f + 170;
        if (!keepTx) {
            d.MarkToneTX = d.MarkToneRX;
            d.SpaceToneTX = d.SpaceToneRX;
        }
        m.SetRxTones(d.MarkToneRX, d.SpaceToneRX);
        m.SetTxTones(d.MarkToneTX, d.SpaceToneTX);
    } else if (Is(*this, "BPSK")) {
        m.SetBPSKRxTones(f);
        d.ToneRX = f;
        if (!keepTx) {
            m.SetBPSKTxTones(f);
            d.ToneTX = f;
        }
    }
    DrawTones();
    m.SetReplayTime(dg::PollModeName(EntryModeText(), d.RTTYInterface),
                    dg::ReplaySeconds(y, CanSpectrum->Height()));
    return false;
}

void WinMain::AdjustRxFrequency(const fw::Key &key) {
    const bool left = key.Is(Qt::Key_Left), right = key.Is(Qt::Key_Right);
    const double step = fw::Keyboard::AsyncControlKey() ? 150 : 5;
    DigitalState &d = state_.digital;
    dg::Tones t = TonesOf(d);
    const dg::ReceiveWindow win = WindowNow(*this);
    if (Is(*this, "RTTY")) {
        if (left || right)
            dg::StepRtty(t, right, step, win, BevelTxLock->Value());
        Store(d, t);
        Modem().SetRxTones(d.MarkToneRX, d.SpaceToneRX);
        Modem().SetTxTones(d.MarkToneTX, d.SpaceToneTX);
    } else if (Is(*this, "BPSK")) {
        if (left || right)
            dg::StepPsk(t, right, step, win, BevelTxLock->Value());
        Store(d, t);
        Modem().SetBPSKRxTones(d.ToneRX);
        Modem().SetBPSKTxTones(d.ToneTX);
    }
    DrawTones();
}

void WinMain::BevelRestore_Action() {
    DigitalState &d = state_.digital;
    if (!Is(*this, "RTTY") || !WideModem(*this))
        return;
    dg::ModemBridge &m = Modem();
    if (d.UseCocoaTones) {
        auto into = [this](double DigitalState::*tone) {
            return [this, tone](const QString &text) {
                state_.digital.*tone = dg::LeadingNumber(text);
                DrawTones();
            };
        };
        m.ReadRxMark(into(&DigitalState::MarkToneRX));
        m.ReadRxSpace(into(&DigitalState::SpaceToneRX));
        m.ReadTxMark(into(&DigitalState::MarkToneTX));
        m.ReadTxSpace(into(&DigitalState::SpaceToneTX));
    } else {
        d.MarkToneRX = d.MarkToneTX = dg::SetMark(d.Tones);
        d.SpaceToneRX = d.SpaceToneTX = dg::SetSpace(d.Tones);
        m.SetTxTones(d.MarkToneTX, d.SpaceToneTX);
        m.SetRxTones(d.MarkToneRX, d.SpaceToneRX);
    }
    DrawTones();
}

// The transmit tones and the modem's lock are told once the tones are known.
void WinMain::BevelTxLock_Action() {
    DigitalState &d = state_.digital;
    dg::ModemBridge &m = Modem();
    auto tell = [this] {
        const DigitalState &t = state_.digital;
        Modem().SetTxTones(t.MarkToneTX, t.SpaceToneTX);
        Modem().SetTxLock(BevelTxLock->Value());
        DrawTones();
    };
    if (BevelTxLock->Value()) {
        if (Is(*this, "RTTY") && WideModem(*this)) {
            if (d.UseCocoaTones) {
                m.ReadTxMark([this](const QString &t) { state_.digital.MarkToneTX = dg::LeadingNumber(t); });
                m.ReadTxSpace([this, tell](const QString &t) {
                    state_.digital.SpaceToneTX = dg::LeadingNumber(t);
                    tell();
                });
                return;
            }
            d.MarkToneTX = dg::SetMark(d.Tones);
            d.SpaceToneTX = dg::SetSpace(d.Tones);
        }
    } else {
        d.MarkToneTX = d.MarkToneRX;
        d.SpaceToneTX = d.SpaceToneRX;
    }
    tell();
}

void WinMain::PopSpectrum_Change() {
    DigitalSide &side = Digital();
    if (PopSpectrum->ListIndex() == 1) {
        side.pic = QImage(dg::kColumns, dg::kRows, QImage::Format_ARGB32);
        side.pic.fill(QColor(22, 13, 130));
        CanSpectrum->Refresh();
    }
    PopDB->SetVisible(PopSpectrum->ListIndex() == 1 && GroupLED->Visible());
    DrawTones();
}

void WinMain::PopDB_Change() {
    MakeColorsTable(static_cast<int>(dg::LeadingNumber(PopDB->Text())));
}

void WinMain::PopPSKMode_Change() {
    Modem().SetPSKMode(PopPSKMode->Text());
}

void WinMain::PopFilter_Change() {
    DrawTones();
}

} // namespace tarvik
