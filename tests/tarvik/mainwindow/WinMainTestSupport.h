// A fresh main window per test, released afterwards.
#pragma once

#include "tarvik/mainwindow/WinMain.h"

#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os) {
    *os << '"' << s.toStdString() << '"';
}

namespace wintest {

class MainWindowTest : public testing::Test {
protected:
    void SetUp() override { w = &tarvik::WinMain::Instance(); }
    void TearDown() override {
        tarvik::WinMain::ReleaseInstance();
        w = nullptr;
    }
    tarvik::WinMain *w = nullptr;
};

// The text a control shows (caption, text or first item), empty for the others.
inline QString Caption(const fw::Control *c) {
    if (auto *l = dynamic_cast<const fw::Label *>(c))
        return l->Text();
    if (auto *f = dynamic_cast<const fw::TextField *>(c))
        return f->Text();
    if (auto *b = dynamic_cast<const fw::PushButton *>(c))
        return b->Caption();
    if (auto *b = dynamic_cast<const fw::BevelButton *>(c))
        return b->Caption();
    if (auto *g = dynamic_cast<const fw::GroupBox *>(c))
        return g->Caption();
    if (auto *a = dynamic_cast<const fw::TextArea *>(c))
        return a->Text();
    if (auto *a = dynamic_cast<const fw::WordListArea *>(c))
        return a->Text();
    return {};
}

} // namespace wintest
