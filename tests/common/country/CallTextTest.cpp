// The logger's call field: which texts it takes as a call and which as a command.
#include "common/country/CallText.h"

#include <gtest/gtest.h>

TEST(CallText, WhatTheCallFieldTakesAsACall) {
    const struct {
        QString text;
        bool call;
    } cases[] = {
        {"DL1ABC", true},
        {"dl1abc", true}, // upper-cased as typed
        {"DL1ABC/P", true},
        {"O'BRIEN", true},
        {"K", true},
        {"4U1ITU", true},
        {"99", true},  // no pause: 99 and more
        {"999", true}, // no frequency: below 1000
        {"5.", true},  // not a plain number
        {"-5", true},
        {"W1AW-", true},
        {QString(CallText::kCallFieldPlaces, 'K'), true},
        {QString(CallText::kCallFieldPlaces + 1, 'K'), false},
        {"", false},
        {"5", false},         // auto-CQ pause
        {"2.5", false},       // auto-CQ pause
        {"14025", false},     // frequency
        {"1000", false},      // frequency
        {"-", false},         // split toggle
        {"OP:DL1ABC", false}, // operator change
        {"op:x", false},
        {"DL1\tABC", false},
        {QString("DL") + QChar(0) + "1", false},
        {QString(2, QChar::ReplacementCharacter), false},
        {QString("DL") + QChar(0x7f), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CallText::IsCall(c.text), c.call) << c.text.toStdString();
}

// The call a list entry stands for: only a text the call field holds as a call.
TEST(CallText, StoredCallOfAListEntry) {
    const struct {
        QString text;
        QString call;
    } cases[] = {
        {"DL1ABC", "DL1ABC"},
        {"dl1abc", "DL1ABC"},
        {" DL3ABC", "DL3ABC"},
        {"DL4ABC ", "DL4ABC"},
        {"\tdl5xyz/p\t", "DL5XYZ/P"},
        {"4U1ITU", "4U1ITU"},
        {"3DA0/ZS6XX", "3DA0/ZS6XX"},
        {QString(CallText::kCallFieldPlaces - 1, 'K') + "1",
         QString(CallText::kCallFieldPlaces - 1, 'K') + "1"},
        {QString(CallText::kCallFieldPlaces, 'K') + "1", ""}, // longer than the field
        {"DL2 ABC", ""},
        {"DL1%ABC", ""},
        {"<+", ""},
        {"O'BRIEN", ""},
        {"W1AW-", ""},
        {"K", ""},     // no digit
        {"DLABC", ""}, // no digit
        {"999", ""},   // no letter
        {"/", ""},
        {"", ""},
        {"   ", ""},
        {"14025AB", ""}, // the call field reads a frequency
        {"OP:DL1ABC", ""},
        {QString("DL1") + QChar(0x00DF), ""}, // sharp s: upper-cases to "SS"
        {QString(QChar(0x0131)) + "1AA", ""}, // dotless i: upper-cases to "I"
        {QString("DL1") + QChar(0xC4), ""},
        {QString("DL") + QChar(0) + "1", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CallText::StoredCall(c.text), c.call) << c.text.toStdString();
}

// Why a text is no call the log may hold.
TEST(CallText, CallFaultSaysWhyATextIsNoCall) {
    const struct {
        QString text, fault;
    } cases[] = {
        {"DL1ABC", ""},
        {"dl1abc", ""},
        {"VE3EJ/P", ""},
        {"KH6/DL1ABC/P", ""},
        {"4U1ITU", ""},
        {"", "Call missing"},
        {"//1", "Call has an empty part at a /"},
        {"/P", "Call has an empty part at a /"},
        {"DL1ABC/", "Call has an empty part at a /"},
        {"DL1ABC//P", "Call has an empty part at a /"},
        {"K1-A.B/C", "Call may hold letters, digits and / only"},
        {"DL1 ABC", "Call may hold letters, digits and / only"},
        {QString("DL1") + QChar(0xC4), "Call may hold letters, digits and / only"},
        {"C", "Call needs a letter and a digit"},
        {"X", "Call needs a letter and a digit"},
        {"QRP/QRP", "Call needs a letter and a digit"},
        {"599", "Call needs a letter and a digit"},
        {QString(CallText::kCallFieldPlaces, 'K'), "Call needs a letter and a digit"},
        {QString(CallText::kCallFieldPlaces, 'K') + "1", "Call is longer than 16 characters"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CallText::CallFault(c.text), c.fault) << c.text.toStdString();
}
