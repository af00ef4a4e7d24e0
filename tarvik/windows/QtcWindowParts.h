#pragma once
// What the three QTC windows share: their colours, the preferences file, the open log,
// and the way their fields and captions are made.

#include "tarvik/logdb/DBModul.h"

#include "framework/core/Paths.h"
#include "framework/gui/Controls.h"

#include <QColor>

namespace tarvik::qtcui {

inline const QColor kBack(243, 255, 231), kField(247, 255, 236);
inline const QColor kStripeEven(240, 240, 240), kStripeOdd(206, 220, 185);

inline QString PrefsPath() {
    return fw::Paths::PreferencesFile(QStringLiteral("TarvikOwn.plist"));
}

// The open log, if any.
inline fw::Database *Log() {
    return DBModul::DBfile.IsValid() && DBModul::DBisConnected && DBModul::DBase ? DBModul::DBase.get()
                                                                                 : nullptr;
}

template <class C> C *Named(C *c, const QString &name) {
    c->SetName(name);
    c->SetTextSize(12);
    return c;
}

inline fw::TextField *Field(fw::Window *w, const char *name, int l, int t, int wd, const QString &mask) {
    auto *f = Named(new fw::TextField(w, l, t, wd, 22), QLatin1String(name));
    f->SetBackColor(kField);
    f->SetTextColor(Qt::black);
    if (!mask.isEmpty())
        f->SetMask(mask);
    return f;
}

inline fw::Label *Caption(fw::Window *w, const char *name, int l, int t, int wd, const QString &text) {
    auto *c = Named(new fw::Label(w, l, t, wd, 20, text), QLatin1String(name));
    c->SetAlignment(fw::AlignCenter);
    return c;
}

// A series window opens anew for each station: the one open goes, the new one takes the
// call (upper case, as the field's mask gives typed text) and the focus where typing goes on.
template <class W> W &OpenSeriesWindow(const QString &call) {
    if (W *old = W::IfOpen())
        old->Close();
    W &w = fw::Instance<W>();
    if (!call.isEmpty())
        w.EditCall->SetText(call.toUpper());
    if (w.EditCall->Text().isEmpty())
        w.EditCall->SetFocus();
    else if (w.EditSer->Text().isEmpty())
        w.EditSer->SetFocus();
    return w;
}

} // namespace tarvik::qtcui
