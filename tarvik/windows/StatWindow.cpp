/*
 * Keeps a statistics window's place in the preferences and its name in the registry, and shows the
 * state of its count. Opening restores the place and registers the name before the derived
 * window's Opened runs; closing cancels the job, then saves and unregisters. Lock waits and count
 * results both end in ShowNote, which picks one note and passes it to the title and, if PlaceNote
 * was called, to the note line.
 */
#include "tarvik/windows/StatWindow.h"

#include "tarvik/core/AppState.h"
#include "tarvik/logdb/DBModul.h"

#include "common/country/DXCC.h"
#include "common/plist/gui/plistUI.h"
#include "framework/core/Paths.h"

#include <algorithm>

namespace tarvik {

namespace {

QString PrefsPath() {
    return fw::Paths::PreferencesFile(QStringLiteral("TarvikOwn.plist"));
}

} // namespace

StatWindow::StatWindow(const QString &name) : fw::Window(Frame::Document), name_(name) {
    FollowLocks(job_);
    AddMenuHandler(QStringLiteral("WindowClose"), [this] { return _WindowClose_Action(); });
    AddMenuHandler(QStringLiteral("WindowHide"), [this] { return _WindowHide_Action(); });
    AddMenuHandler(QStringLiteral("WindowResetPosition"), [this] { return _WindowResetPosition_Action(); });
}

void StatWindow::Event_Open() {
    plist prefs(PrefsPath());
    plistUI::GetWindow(*prefs.root, name_, *this);
    WinName = name_;
    AppState::Instance().AppendToOpenWindows(WinName);
    Opened();
}

void StatWindow::Event_Close() {
    job_.Cancel();
    plist prefs(PrefsPath());
    plistUI::SetWindow(*prefs.root, name_, *this);
    prefs.Save();
    AppState::Instance().RemoveFromOpenWindow(WinName);
}

bool StatWindow::_WindowClose_Action() {
    Close();
    return true;
}

bool StatWindow::_WindowHide_Action() {
    MinimizeAll();
    return true;
}

bool StatWindow::_WindowResetPosition_Action() {
    SetTop(50);
    SetLeft(20);
    return true;
}

QString TitleNote::Waiting() {
    return QStringLiteral("Waits for the log, locked by another program");
}

QString TitleNote::Failed(const QString &error) {
    return QStringLiteral("Not counted (%1)").arg(error.trimmed());
}

// The note goes ahead of the name, so that a narrow title bar cuts the name, not the note.
void TitleNote::Show(fw::Window &w, const QString &note) {
    // A title that is not exactly the one composed last time was set by the window itself and
    // becomes the new name. "Waits... - Rate" followed by a failure still matches, so "Rate" stays
    // the name and notes do not pile up.
    if (shown_.isEmpty() || w.Title() != shown_ + QStringLiteral(" - ") + named_)
        named_ = w.Title();
    shown_ = note;
    w.SetTitle(note.isEmpty() ? named_ : note + QStringLiteral(" - ") + named_);
}

void StatWindow::FollowLocks(stats::StatsJob &job) {
    job.Waiting = [this](bool on) {
        // A count rather than a flag, because several jobs can wait at once: with two waiting, the
        // first to go on leaves 1 and the note stays. It is held at zero or above.
        waiting_ = std::max(0, waiting_ + (on ? 1 : -1));
        ShowNote();
    };
}

void StatWindow::ShowCountResult(const QString &error) {
    failure_ = error.isEmpty() ? QString() : TitleNote::Failed(error);
    ShowNote();
}

void StatWindow::PlaceNote(int left, int top, int width, fw::Control *covers) {
    noteLine_ = new fw::Label(this, left, top, width, 20);
    noteLine_->SetName(QStringLiteral("StaticNote"));
    noteLine_->SetTextSize(12);
    noteLine_->SetTextColor(QColor(255, 0, 0));
    noteLine_->SetVisible(false);
    Anchor(noteLine_, true, false, false, true);
    noteCovers_ = covers;
}

void StatWindow::ShowNote() {
    // Waiting outranks an earlier failure, which is kept and shows again once no job waits.
    const QString note = waiting_ > 0 ? TitleNote::Waiting() : failure_;
    note_.Show(*this, note);
    if (!noteLine_)
        return;
    // The covered control's state is taken when the note first appears; taking it again on a
    // change of note would record the control as hidden and leave it so afterwards.
    if (!note.isEmpty() && !noteLine_->Visible() && noteCovers_) {
        coveredShown_ = noteCovers_->Visible();
        noteCovers_->SetVisible(false);
    } else if (note.isEmpty() && noteLine_->Visible() && noteCovers_ && coveredShown_) {
        noteCovers_->SetVisible(true);
    }
    noteLine_->SetFittingText(note);
    noteLine_->SetVisible(!note.isEmpty());
}

QString StatWindow::LogPath() {
    if (!DBModul::DBfile.IsValid() || !DBModul::DBisConnected)
        return QString();
    return DBModul::DBfile.Path();
}

QStringList StatWindow::BandWords() {
    QStringList words;
    for (int b = 1; b <= 10; ++b)
        words << DXCC::XtoMband(b);
    return words;
}

} // namespace tarvik
