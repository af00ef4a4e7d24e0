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
