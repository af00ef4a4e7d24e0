#pragma once
// Cuts the radio's byte stream into whole replies by the radio type's family.
// Bytes may arrive in any chunks; each complete reply comes out once, in order.
//
//   text families   up to and including ";" (a K3 "TB" report by its own count)
//   CI-V            a whole frame FE FE ... FD (bytes before the preamble are dropped)
//   Yaesu binary    blocks of the status length; the echo of the status poll,
//                   right after Reset(), is dropped

#include <QByteArray>
#include <vector>

namespace TRCVR {

class ReplyFramer {
public:
    explicit ReplyFramer(int trxType = 0);

    // Takes a chunk and returns the replies it completes.
    std::vector<QByteArray> Feed(const QByteArray &chunk);
    // Drops pending bytes. Call before every Yaesu status poll, so each answer
    // is framed afresh (and a lost byte does not shift later blocks).
    void Reset();
    const QByteArray &Pending() const { return pending_; }
    int Type() const { return type_; }

    // Pending bytes are dropped beyond this size (a stream that never ends a reply).
    static constexpr int kMaxPending = 1024;

private:
    void CutText(std::vector<QByteArray> &out);
    void CutCiv(std::vector<QByteArray> &out);
    void CutBlocks(std::vector<QByteArray> &out);

    int type_;
    QByteArray pending_;
    bool echoPossible_ = true; // the next bytes may be the echo of the status poll
};

} // namespace TRCVR
