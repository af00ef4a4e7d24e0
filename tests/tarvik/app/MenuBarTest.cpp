// The menu bar as the operator sees it: every menu, its entries in order with
// caption, key (Linux names) and automatic enabling, and the lookups by name.
#include "AppTestSupport.h"

#include <QKeySequence>
#include <QMenuBar>

namespace {

using apptest::AppTest;

struct ExpectedMenu {
    const char *name;
    const char *caption;
    std::vector<const char *> entries; // "name | caption | key | A (auto) or -"; "  " marks a submenu entry
};

// clang-format off
const std::vector<ExpectedMenu> kBar = {
    {"AblageMenu", "&File", {
        "AblageAbout | &About... |  | A",
        "AblagePreferences | &Preferences... | Ctrl+, | A",
        "AblageBeenden | &Quit | Ctrl+Q | A",
        "FileLANReset | &LAN Reset |  | A",
    }},
    {"Edit", "&Edit", {
        "EditUndo | &Undo | Ctrl+Z | -",
        "UntitledMenu11 | - |  | A",
        "EditCut | Cu&t | Ctrl+X | -",
        "EditCopy | &Copy | Ctrl+C | -",
        "EditPaste | &Paste | Ctrl+V | -",
        "EditClear | &Delete | Ctrl+Alt+Z | -",
    }},
    {"LogMenu", "&Log", {
        "LogNew | &New... |  | A",
        "LogOpen | &Open... | Ctrl+O | A",
        "LogExport | &Export... |  | A",
        "LogImport | &Import... |  | A",
        "LogMerge | &Sync with Log... |  | -",
        "LogDonotsyncLog | &Do not sync Log... |  | A",
        "UntitledMenu10 | - |  | A",
        "LogClearmasks | &Clear masks | Ctrl+W | A",
        "LogResetColumnsWidth | &Reset Columns Widths |  | -",
        "LogShowMacroButtons | Show &Macro Buttons |  | A",
        "UntitledMenu8 | - |  | A",
        "LogEntersendsMessagesESM | Enter sends Messa&ges | Meta+M | A",
        "LogSearchandPounce | Search and &Pounce | Meta+S | A",
        "LogAllowDupes | &Allow Dupes |  | A",
        "UntitledSeparator6 | - |  | A",
        "LogSpeakcallcheckresult | Spea&k Call Check Result |  | A",
        "UntitledSeparator3 | - |  | A",
        "Logup | 150 &up | Ctrl++ | -",
        "Logdown | 150 do&wn | Ctrl+- | -",
        "LogLogatsametime | &Log at same time | Ctrl+Alt+L | A",
        "UntitledMenu7 | - |  | A",
        "LogFullMultiCheck | &Full Multi Check |  | -",
        "LogShowallop | S&how all TRCVRs | Ctrl+A | A",
        "LogShowprev | Show pre&v. QSOs |  | A",
        "LogShowSimilarly | Similarl&y Call Check |  | A",
        "LogResetrstto599afterlogging | Reset rs&t to 599 after logging |  | A",
        "UntitledMenu6 | - |  | A",
        "LogRXQTC | R&X QTC... | Ctrl+Alt+R | -",
        "LogTXQTC | TX &QTC... | Ctrl+Alt+T | -",
    }},
    {"QSOMenu", "&QSO", {
        "QSOEdit | &Edit... | Ctrl+E | A",
        "QSODelete | &Delete... | Ctrl+Meta+D | -",
        "QSONote | &Note... | Ctrl+N | -",
        "UntitledSeparator7 | - |  | A",
        "QSOSpotlastQSO | &Spot last QSO |  | -",
        "QSOQSOtoMemoryPad | Add to &Memory Pad | Ctrl+Alt++ | A",
        "QSOAddtoBandMap | Add to &Band Map | Meta+B | -",
        "QSOAutoFillBandMap | &Auto Fill Band Map |  | A",
        "QSOTakeOverBandMap | &Take Over from Band Map |  | A",
    }},
    {"Mode", "&TRCVR", {
        "TRCVRResetTRCVR | &Reset TRCVR |  | A",
        "UntitledSeparator0 | - |  | A",
        "TRCVRResetmicroKeyer | micro&Keyer Reset |  | A",
        "TRCVRmicroKeyerPrefs | microKeyer &Prefs... | Ctrl+Alt+, | A",
        "UntitledMenu5 | - |  | A",
        "BandUp | Band &up | Ctrl+U | A",
        "BandDown | Band &down | Ctrl+D | A",
        "CW | &CW | Ctrl+M | A",
        "TRCVRRTTY | R&TTY | Ctrl+F | A",
        "SSB | &SSB | Ctrl+S | A",
        "UntitledMenu4 | - |  | A",
        "ControlKeyboardMode | Keyboard &Mode | Ctrl+K | A",
        "ControlTune | Tu&ne | Meta+T | -",
        "UntitledSeparator14 | - |  | A",
        "TRCVRShowK3Controls | Show K&3 Controls |  | -",
    }},
    {"CWMenu", "&CW", {
        "CWResetKeyer | &Reset Keyer |  | A",
        "UntitledMenu3 | - |  | A",
        "CWCWSpeedMinus | CW Speed &-2 | Ctrl+9 | -",
        "CWCWSpeedPlus | CW Speed &+2 | Ctrl+0 | -",
        "UntitledSeparator1 | - |  | A",
        "CWAutoCQ | &Auto CQ | Ctrl+Alt+A | -",
    }},
    {"RTTYMenu", "&RTTY", {
        "RTTYResetTNC | &Reset Modem |  | -",
        "UntitledMenu2 | - |  | A",
        "RTTYShowSpectrum | Show T&uning Aid |  | -",
        "UntitledSeparator9 | - |  | A",
        "RTTYShowcMWindow | Show cM &Main Window |  | -",
        "RTTYShowcMConfigpanel | Show cM &Config Panel |  | -",
        "RTTYShowcMControls | Show cM Co&ntrols |  | -",
        "RTTYShowcMSpectrum | Show cM S&pectrum |  | -",
        "UntitledSeparator8 | - |  | A",
        "RTTYTransmit | &Transmit | Ctrl+T | -",
        "RTTYReceive | Rec&eive | Ctrl+R | -",
        "RTTYTXReverse | T&X Reverse |  | -",
        "RTTYRXReverse | RX Re&verse |  | -",
        "UntitledSeparator2 | - |  | A",
        "RTTYAutoCQ | &Auto CQ | Ctrl+Alt+A | -",
    }},
    {"BPSKMenu", "BP&SK", {
        "BPSKResetModem | &Reset Modem |  | -",
        "UntitledSeparator10 | - |  | A",
        "BPSKShowSpectrum | Show T&uning Aid |  | -",
        "UntitledMenu1 | - |  | A",
        "BPSKShowcMMainWindow | Show cM &Main Window |  | -",
        "BPSKShowcMConfigPanel | Show cM &Config Panel |  | -",
        "UntitledSeparator11 | - |  | A",
        "BPSKTransmit | &Transmit | Ctrl+T | -",
        "BPSKReceive | Rec&eive | Ctrl+R | -",
    }},
    {"VoiceMenu", "&Voice", {
        "VoiceAutoCQ | &Auto CQ | Ctrl+Alt+A | -",
    }},
    {"WindowMenu", "&Window", {
        "WindowClose | &Close | Ctrl+Alt+H | A",
        "WindowHide | &Hide | Ctrl+H | A",
        "WindowResetPosition | &Reset Position |  | A",
        "UntitledMenu0 | - |  | A",
        "WindowMainLogging | &Main Logging | Ctrl+Alt+M | A",
        "WindowFullLog | &Full Log | Ctrl+L | A",
        "WindowQTCs | &QTCs | Ctrl+Alt+Q | -",
        "WindowRate | R&ate | Ctrl+. | A",
        "WindowBestTimes | Best &Times | Ctrl+Alt+B | A",
        "WindowContinents | C&ontinents | Ctrl+Alt+C | A",
        "WindowDXCC | &DXCCs | Ctrl+Alt+D | A",
        "WindowDXCCsRT | DXCCs RT | Alt+D | A",
        "WindowMulti | Mult&is | Ctrl+I | -",
        "WindowMultisRT | Multis (RT-Table) | Ctrl+Alt+I | -",
        "WindowMultis2RT | Multis (RT-Te&xt) | Alt+I | -",
        "WindowCalls | Ca&lls | Ctrl+# | A",
        "WindowNotes | &Notes | Ctrl+Alt+N | A",
        "WindowUSStates | &US-States | Ctrl+Alt+U | A",
        "UntitledSeparator4 | - |  | A",
        "WindowMemoryPad | Memory &Pad | Ctrl+P | A",
        "WindowTerminal | T&erminal | Ctrl+Alt+X | A",
        "WindowDXSpots | DX &Spots | Ctrl+Alt+S | -",
        "WindowBandMap | &Band Map | Alt+B | A",
        "WindowAddBandMapSub | Additional Band Map |  | A",
        "  WindowAdditionalBandMap | 160m |  | A",
        "  WindowAdditionalBandMap | 80m |  | A",
        "  WindowAdditionalBandMap | 40m |  | A",
        "  WindowAdditionalBandMap | 30m |  | A",
        "  WindowAdditionalBandMap | 20m |  | A",
        "  WindowAdditionalBandMap | 17m |  | A",
        "  WindowAdditionalBandMap | 15m |  | A",
        "  WindowAdditionalBandMap | 12m |  | A",
        "  WindowAdditionalBandMap | 10m |  | A",
        "  WindowAdditionalBandMap | 6m |  | A",
        "UntitledSeparator5 | - |  | A",
        "WindowLAN | LAN |  | -",
        "WindowQuestion | Question &Waiting... | Ctrl+J | A",
        "UntitledSeparator | - |  | A",
        "WindowComputation | Sun/Dist. Calculation |  | A",
        "WindowDirDistTable | Sun/Dist. Table |  | A",
        "WindowDXCCsinGrayline | DXCCs in &Grayline | Ctrl+G | A",
        "WindowLocalGreylineSlots | Local Gra&yline Slots | Ctrl+Alt+G | A",
        "WindowGraylineMap | Grayline Map |  | A",
        "UntitledSeparator13 | - |  | A",
        "WindowSolarTerrestrialData | Solar-Terrestrial Data |  | A",
    }},
    {"MemoryMenu", "&Memory", {
        "MemorySendF1 | Send F&1 | Ctrl+1 | A",
        "MemorySendF2 | Send F&2 | Ctrl+2 | A",
        "MemorySendF3 | Send F&3 | Ctrl+3 | A",
        "MemorySendF4 | Send F&4 | Ctrl+4 | A",
        "MemorySendF5 | Send F&5 | Ctrl+5 | A",
        "MemorySendF6 | Send F&6 | Ctrl+6 | A",
        "MemorySendF7 | Send F&7 | Ctrl+7 | A",
        "MemorySendF8 | Send F&8 | Ctrl+8 | A",
        "UntitledSeparator12 | - |  | A",
        "MemoryLogQSO | &Log QSO | Meta+L | A",
    }},
    {"HelpMenu", "&Help", {
        "HelpHelp | &Help Tags |  | A",
    }},

};
// clang-format on

void Flatten(const fw::Menu &m, std::vector<fw::MenuItem *> &out) {
    for (int i = 0; i < m.Count(); ++i) {
        out.push_back(m.Item(i));
        if (m.Item(i)->Submenu())
            Flatten(*m.Item(i)->Submenu(), out);
    }
}

class MenuBarTable : public AppTest {};

TEST_F(MenuBarTable, EveryMenuAndEntryInOrderWithCaptionKeyAndEnabling) {
    fw::MenuBar &bar = fw::MenuBar::Instance();
    ASSERT_EQ(bar.Count(), int(kBar.size()));
    int entries = 0, separators = 0;
    for (int m = 0; m < bar.Count(); ++m) {
        const fw::Menu *menu = bar.MenuAt(m);
        const ExpectedMenu &want = kBar[size_t(m)];
        EXPECT_EQ(menu->Name(), want.name);
        EXPECT_EQ(menu->Text(), want.caption);
        std::vector<fw::MenuItem *> items;
        Flatten(*menu, items);
        ASSERT_EQ(items.size(), want.entries.size()) << want.name;
        for (size_t i = 0; i < items.size(); ++i) {
            const QString line = QString::fromUtf8(want.entries[i]);
            const QStringList f = line.split(" | ");
            ASSERT_EQ(f.size(), 4) << line.toStdString();
            const fw::MenuItem *it = items[i];
            const bool inSubmenu = line.startsWith("  ");
            EXPECT_EQ(it->Name(), f[0].trimmed()) << line.toStdString();
            EXPECT_EQ(it->Text(), f[1]) << line.toStdString();
            EXPECT_EQ(it->KeySequence(), QKeySequence::fromString(f[2], QKeySequence::PortableText))
                << line.toStdString();
            EXPECT_EQ(it->AutoEnable(), f[3] == "A") << line.toStdString();
            EXPECT_EQ(it->Parent()->Name(), inSubmenu ? "WindowAddBandMapSub" : want.name)
                << line.toStdString();
            EXPECT_FALSE(it->Checked()) << line.toStdString();
            ++entries;
            separators += it->ItemKind() == fw::MenuItem::Kind::Separator;
        }
    }
    EXPECT_EQ(entries, 150);
    EXPECT_EQ(separators, 27);
    // No key stands on two items by accident.
    EXPECT_TRUE(bar.ShortcutClashes().isEmpty()) << bar.ShortcutClashes().join("; ").toStdString();
}

TEST_F(MenuBarTable, SpecialKindsAndAccessKeys) {
    const struct {
        const char *name;
        fw::MenuItem::Kind kind;
    } kinds[] = {
        {"AblageAbout", fw::MenuItem::Kind::About},   {"AblagePreferences", fw::MenuItem::Kind::Preferences},
        {"AblageBeenden", fw::MenuItem::Kind::Quit},  {"EditUndo", fw::MenuItem::Kind::EditUndo},
        {"EditCut", fw::MenuItem::Kind::EditCut},     {"EditCopy", fw::MenuItem::Kind::EditCopy},
        {"EditPaste", fw::MenuItem::Kind::EditPaste}, {"EditClear", fw::MenuItem::Kind::EditClear},
        {"LogNew", fw::MenuItem::Kind::Normal},
    };
    for (const auto &k : kinds)
        EXPECT_EQ(Item(k.name)->ItemKind(), k.kind) << k.name;

    // Every menu opens with Alt and its letter, each on its own letter; no letter is one that a
    // menu item's key (Alt+B, Alt+D, Alt+I) or the entry line's Alt+P stands on.
    fw::MenuBar &bar = fw::MenuBar::Instance();
    QList<QKeySequence> altKeys{QKeySequence(Qt::ALT | Qt::Key_P)};
    for (int m = 0; m < bar.Count(); ++m) {
        std::vector<fw::MenuItem *> items;
        Flatten(*bar.MenuAt(m), items);
        for (const fw::MenuItem *it : items)
            if (it->KeySequence().count() == 1 && it->KeySequence()[0].keyboardModifiers() == Qt::AltModifier)
                altKeys << it->KeySequence();
    }
    EXPECT_EQ(altKeys.size(), 4);
    QList<QKeySequence> titles;
    for (int m = 0; m < bar.Count(); ++m) {
        const QString title = bar.MenuAt(m)->Text();
        const QKeySequence key = QKeySequence::mnemonic(title);
        EXPECT_FALSE(key.isEmpty()) << title.toStdString() << " has no access key";
        EXPECT_FALSE(titles.contains(key)) << title.toStdString() << " shares its access key";
        EXPECT_FALSE(altKeys.contains(key)) << title.toStdString() << " takes a menu item's key";
        titles << key;
        // In an open menu each letter leads to one item at most.
        QList<QKeySequence> inMenu;
        const fw::Menu &menu = *bar.MenuAt(m);
        int entries = 0;
        for (int i = 0; i < menu.Count(); ++i) {
            if (menu.Item(i)->ItemKind() == fw::MenuItem::Kind::Separator)
                continue;
            ++entries;
            const QString caption = menu.Item(i)->Text();
            EXPECT_LE(caption.count('&'), 1) << caption.toStdString();
            const QKeySequence itemKey = QKeySequence::mnemonic(caption);
            if (itemKey.isEmpty())
                continue;
            EXPECT_FALSE(inMenu.contains(itemKey)) << title.toStdString() << " > " << caption.toStdString();
            inMenu << itemKey;
        }
        // Every item has one, but in the Window menu, whose 29 captions hold only 21 letters.
        EXPECT_GE(inMenu.size(), std::min(entries, 21)) << title.toStdString() << ": items without a key";
    }
    EXPECT_EQ(bar.FindMenu("Edit")->Text(), "&Edit");
    EXPECT_EQ(bar.FindMenu("Mode")->Text(), "&TRCVR");
}

// The keys the modes share reach the item of the current mode (the enabling
// tests show which); the items carry the key themselves.
TEST_F(MenuBarTable, KeysSharedByTheModeItems) {
    const QKeySequence autoCQ = QKeySequence::fromString("Ctrl+Alt+A", QKeySequence::PortableText);
    for (const char *name : {"CWAutoCQ", "RTTYAutoCQ", "VoiceAutoCQ"}) {
        EXPECT_EQ(Item(name)->KeySequence(), autoCQ) << name;
        EXPECT_TRUE(Item(name)->ShortcutShared()) << name;
    }
    for (const char *name : {"RTTYTransmit", "BPSKTransmit", "RTTYReceive", "BPSKReceive"})
        EXPECT_TRUE(Item(name)->ShortcutShared()) << name;
    // Undo keeps Ctrl+Z; Delete moved to a free key.
    EXPECT_FALSE(Item("EditUndo")->ShortcutShared());
    EXPECT_NE(Item("EditClear")->KeySequence(), Item("EditUndo")->KeySequence());
}

TEST_F(MenuBarTable, LookupByNameAndIndexAnywhereBelowTheBar) {
    fw::MenuBar &bar = fw::MenuBar::Instance();
    EXPECT_EQ(bar.Item("UntitledSeparator13")->ItemKind(), fw::MenuItem::Kind::Separator);
    ASSERT_NE(bar.Item("WindowAddBandMapSub"), nullptr);
    EXPECT_NE(bar.Item("WindowAddBandMapSub")->Submenu(), nullptr);
    EXPECT_EQ(bar.Item("WindowAdditionalBandMap", 4)->Text(), "20m");
    EXPECT_EQ(w->MenuEntry("WindowAdditionalBandMap", 0)->Text(), "160m");
    EXPECT_EQ(w->MenuEntry("WindowAdditionalBandMap", 9)->Text(), "6m");
    EXPECT_EQ(bar.Item("NoSuchItem"), nullptr);
    EXPECT_EQ(w->MenuEntry("NoSuchItem"), nullptr);
    // One shared bar: a mark set through the main window reads through the application.
    w->MenuEntry("LogFullMultiCheck")->SetChecked(true);
    EXPECT_TRUE(tarvik::App::MenuEntry("LogFullMultiCheck")->Checked());
}

TEST_F(MenuBarTable, BuildingTwiceAddsNothing) {
    tarvik::App::BuildMenuBar();
    EXPECT_EQ(fw::MenuBar::Instance().Count(), 12);
    EXPECT_EQ(fw::MenuBar::Instance().FindMenu("LogMenu")->Count(), 29);
}

TEST_F(MenuBarTable, TheMainWindowDrawsTheBar) {
    w->Show();
    auto *qbar = w->findChild<QMenuBar *>();
    ASSERT_NE(qbar, nullptr);
    QStringList titles;
    for (QAction *a : qbar->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&Log", "&QSO", "&TRCVR", "&CW", "&RTTY", "BP&SK",
                                   "&Voice", "&Window", "&Memory", "&Help"}));
}

} // namespace
