// Message keying, the macro buttons and the automatic CQ. Empty until that part is built,
// except the macro buttons' Open handler.
#include "tarvik/mainwindow/WinMain.h"

namespace tarvik {

void WinMain::MovieVoiceKeyer_Play() {}
void WinMain::MovieVoiceKeyer_Stop() {}
void WinMain::TimerBlinker_Action() {}
void WinMain::BevelSendMacro_Open(int index) {
    // The buttons made inside EditRTTY move to the window, where they keep
    // their place and visibility whatever happens to EditRTTY.
    fw::BevelButton *b = BevelSendMacro(index);
    if (!b || b->Widget()->parentWidget() == this)
        return;
    const QRect r(b->Left(), b->Top(), b->Width(), b->Height());
    b->Widget()->setParent(this);
    b->SetBounds(r.x(), r.y(), r.width(), r.height());
    b->SetVisible(b->Visible());
}

void WinMain::BevelSendMacro_Action(int) {}
void WinMain::TimerCW_Action() {}
void WinMain::TimerKenwoodCW_Action() {}
void WinMain::TimerAutoCQ_Action() {}
void WinMain::TimerK3askPTT_Action() {}
bool WinMain::CheckFKey(const fw::Key &) {
    return false;
}
void WinMain::SendCW(const QString &) {}
void WinMain::SendFText(int) {}
void WinMain::SendCWExchange() {}
void WinMain::SendCWnext10() {}
void WinMain::TimerAutoCQ_CW(bool) {}

} // namespace tarvik
