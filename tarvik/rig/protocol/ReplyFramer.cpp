#include "tarvik/rig/protocol/ReplyFramer.h"

#include "tarvik/rig/protocol/RadioTypes.h"
#include "tarvik/rig/protocol/YaesuBinary.h"

namespace TRCVR {

namespace {

constexpr char kCivPreamble = static_cast<char>(0xFE);
constexpr char kCivEnd = static_cast<char>(0xFD);

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

ReplyFramer::ReplyFramer(int trxType) : type_(trxType) {}

void ReplyFramer::Reset() {
    pending_.clear();
    echoPossible_ = true;
}

std::vector<QByteArray> ReplyFramer::Feed(const QByteArray &chunk) {
    std::vector<QByteArray> out;
    pending_ += chunk;
    switch (FamilyOf(type_)) {
    case Family::Kenwood:
    case Family::K3:
    case Family::YaesuText:
        CutText(out);
        break;
    case Family::Icom:
        CutCiv(out);
        break;
    case Family::YaesuBinary:
        CutBlocks(out);
        break;
    case Family::None:
        pending_.clear();
        break;
    }
    if (pending_.size() > kMaxPending)
        pending_.clear();
    return out;
}

void ReplyFramer::CutText(std::vector<QByteArray> &out) {
    const bool k3 = FamilyOf(type_) == Family::K3;
    for (;;) {
        // A K3 "TB" report: "TB", a digit, a two-digit count n, n characters
        // (which may hold ";"), ";". Cut it by its count.
        if (k3 && pending_.size() >= 5 && qstrnicmp(pending_.constData(), "TB", 2) == 0 &&
            IsDigit(pending_.at(2)) && IsDigit(pending_.at(3)) && IsDigit(pending_.at(4))) {
            const int need = (pending_.at(3) - '0') * 10 + (pending_.at(4) - '0') + 6;
            if (pending_.size() < need)
                return;
            if (pending_.at(need - 1) == ';') {
                out.push_back(pending_.left(need));
                pending_.remove(0, need);
                continue;
            }
            // The count does not match: fall back to the first ";".
        }
        const qsizetype end = pending_.indexOf(';');
        if (end < 0)
            return;
        out.push_back(pending_.left(end + 1));
        pending_.remove(0, end + 1);
    }
}

void ReplyFramer::CutCiv(std::vector<QByteArray> &out) {
    for (;;) {
        const qsizetype end = pending_.indexOf(kCivEnd);
        if (end < 0) {
            // Keep only what may still begin a frame.
            const qsizetype start = pending_.indexOf(kCivPreamble);
            if (start < 0)
                pending_.clear();
            else
                pending_.remove(0, start);
            return;
        }
        QByteArray frame = pending_.left(end + 1);
        pending_.remove(0, end + 1);
        // Start at the last preamble byte pair before the radio address: stray
        // bytes and extra FE bytes in front are dropped.
        const qsizetype start = frame.indexOf(QByteArray(2, kCivPreamble));
        if (start < 0)
            continue;
        qsizetype first = start;
        while (first + 2 < frame.size() && frame.at(first + 2) == kCivPreamble)
            ++first;
        frame.remove(0, first);
        if (frame.size() >= 6)
            out.push_back(frame);
    }
}

void ReplyFramer::CutBlocks(std::vector<QByteArray> &out) {
    const int len = YaesuBinary::StatusLength(type_);
    if (len <= 0) {
        pending_.clear();
        return;
    }
    if (echoPossible_) {
        const QByteArray poll = YaesuBinary::StatusPoll(type_).value_or(QByteArray());
        if (pending_.size() < poll.size() && poll.startsWith(pending_))
            return; // may still turn out to be the echo
        echoPossible_ = false;
        if (pending_.startsWith(poll))
            pending_.remove(0, poll.size());
    }
    while (pending_.size() >= len) {
        out.push_back(pending_.left(len));
        pending_.remove(0, len);
    }
}

} // namespace TRCVR
