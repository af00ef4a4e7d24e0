// What a screen reader hears of the entry line: each field named by its label (Call, RST sent,
// RST received, the contest's own names of the exchange fields, the locator) and the recent-QSO
// list named, read over AT-SPI as a screen reader reads them, and for every contest through
// the window's accessibility interface.
#include "AtSpiSupport.h"
#include "EntryWindowSupport.h"

#include "tarvik/contest/Plugin.h"

#include <QAccessible>
#include <QAccessibleInterface>

#include <iostream>

namespace {

using wintest::EntryWindow;

class EntryFieldNames : public EntryWindow {
protected:
    // The fields of the entry line, each with the name a screen reader gives it.
    std::vector<std::pair<QString, QString>> Fields() {
        std::vector<std::pair<QString, QString>> out;
        tarvik::EntryPanel &e = w->Entry();
        for (fw::TextField *f :
             {e.EditCall, e.EditrstTX, e.EditrstRX, e.EditNumTX, e.EditNumRX, e.EditRxLocator})
            out.emplace_back(QAccessible::queryAccessibleInterface(f)->text(QAccessible::Name), f->Text());
        return out;
    }
    static QString Printed(const std::vector<std::pair<QString, QString>> &fields) {
        QStringList parts;
        for (const auto &[name, text] : fields)
            parts << name + "=" + text;
        return parts.join("|");
    }
};

TEST_F(EntryFieldNames, EveryContestNamesItsExchangeFields) {
    const struct {
        int contest;
        const char *rx, *tx;
    } cases[] = {
        {0, "Note", "Exchange sent"},
        {1, "Zone received", "Zone sent"},
        {2, "Class and section received", "Class and section sent"},
        {3, "Zone or society received", "Zone or society sent"},
        {4, "DOK or number received", "DOK or number sent"},
        {5, "Number received", "Number sent"},
        {6, "Number received", "Number sent"},
        {7, "State or province received", "Power sent"},
        {8, "Power received", "State or province sent"},
        {9, "Exchange received", "Exchange sent"},
        {10, "Number received", "Number sent"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.contest);
        w->SetContestLayout(c.contest);
        const auto fields = Fields();
        EXPECT_EQ(fields[0].first, "Call");
        EXPECT_EQ(fields[1].first, "RST sent");
        EXPECT_EQ(fields[2].first, "RST received");
        EXPECT_EQ(fields[3].first, c.tx);
        EXPECT_EQ(fields[4].first, c.rx);
        EXPECT_EQ(fields[5].first, "Locator received");
    }
    // A definition contest names them from its rules.
    const struct {
        int rxType;
        const char *rxName;
        int txType;
        const char *txName;
        const char *rx, *tx;
    } definitions[] = {
        {0, "", 0, "", "Number received", "Number sent"},
        {1, "Canton", 1, "Canton", "Canton received", "Canton sent"},
        {2, "Canton", 2, "DOK", "Number and Canton received", "Number and DOK sent"},
        {1, "", 1, "", "Multi received", "Exchange sent"},
    };
    w->State().contest.PluginContest = true;
    for (const auto &d : definitions) {
        SCOPED_TRACE(d.rx);
        Plugin::Model().RxNumberType = d.rxType;
        Plugin::Model().RXFixedName = d.rxName;
        Plugin::Model().TxNumberType = d.txType;
        Plugin::Model().TXFixedName = d.txName;
        w->SetContestLayout(tarvik::kDefinitionFile);
        EXPECT_EQ(Fields()[4].first, d.rx);
        EXPECT_EQ(Fields()[3].first, d.tx);
    }
    w->State().contest.PluginContest = false;
    Plugin::DeInit();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w->ListLog)->text(QAccessible::Name), "Recent QSOs");
}

// Over AT-SPI: the VHF entry line with a call typed, then laid out for WWDX. Every field is
// found by its name, holds the text the window shows, and the recent-QSO list is found by its
// name as a tree or table.
TEST_F(EntryFieldNames, AScreenReaderFindsTheFieldsByTheirNamesOverAtSpi) {
    if (atspitest::Session::IsWindowRun()) {
        OpenLog(10);
        w->SetContestLayout(10);
        w->Show();
        Activate();
        for (const QChar c : QString("K1AB"))
            Key(w->Entry().EditCall, c.unicode(), c);
        fw::DoEvents(0);
        std::cout << "\nFIELDS[" << Printed(Fields()).toStdString() << "]" << std::endl;
        EXPECT_TRUE(testsupport::PumpUntil([] { return atspitest::Session::Reached(1); }, 60000));
        w->SetContestLayout(1);
        fw::DoEvents(0);
        std::cout << "\nWWDX[" << Printed(Fields()).toStdString() << "]" << std::endl;
        EXPECT_TRUE(testsupport::PumpUntil([] { return atspitest::Session::Done(); }, 60000));
        return;
    }
    atspitest::Session session;
    TARVIK_START_PEER_OR_SKIP(session);
    session.RunWindow("EntryFieldNames.AScreenReaderFindsTheFieldsByTheirNamesOverAtSpi");
    const QString shown = session.Printed("FIELDS\\[([^\\]]*)\\]");
    ASSERT_TRUE(shown.contains("Call=K1AB")) << session.Output().toStdString();

    QDBusConnection &reader = session.Reader();
    const auto readAll = [&](const QString &fields) {
        for (const QString &field : fields.split('|')) {
            const QString name = field.section('=', 0, 0), text = field.section('=', 1);
            SCOPED_TRACE(name.toStdString());
            std::optional<atspitest::Object> o;
            EXPECT_TRUE(
                testsupport::PumpUntil([&] { return bool(o = atspitest::Find(reader, name)); }, 15000));
            ASSERT_TRUE(o) << "no object named '" << name.toStdString() << "' on the accessibility bus";
            EXPECT_EQ(atspitest::Role(reader, *o), "text");
            EXPECT_EQ(atspitest::Text(reader, *o), text);
        }
    };
    readAll(shown);
    std::optional<atspitest::Object> list = atspitest::Find(reader, "Recent QSOs");
    ASSERT_TRUE(list) << "no object named 'Recent QSOs' on the accessibility bus";
    const QString role = atspitest::Role(reader, *list);
    EXPECT_TRUE(role == "tree" || role.contains("table")) << role.toStdString();

    session.Next(1);
    const QString wwdx = session.Printed("WWDX\\[([^\\]]*)\\]");
    ASSERT_TRUE(wwdx.contains("Zone received=")) << session.Output().toStdString();
    readAll(wwdx);
}

} // namespace
