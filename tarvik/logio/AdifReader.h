#pragma once
// Reading ADIF (ADI) files: the scanner walks the file field by field (a tag's name, its
// length in bytes, its value), so a value that holds "<" or a tag-like text is never taken
// for a field; the header ends at the first EOH tag. The record reader turns one record's
// fields into a QSO or refuses it with a reason. Nothing here ever fails on bad input.

#include "tarvik/contest/ContestContext.h"

#include "common/country/Records.h"

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace tarvik {
class DefinitionRules;
}

namespace tarvik::logio {

enum class AdifRefusal {
    None,
    Broken,      // a field's length ran past the record's end marker
    BrokenField, // a field's length ran into the record's next field
    Truncated,
    NoDate,
    NoTime,
    NoCall,
    NoMode,
    UnknownMode,
    NoBand
};

// One record: its fields (names in lower case, values as written), and what went wrong. The
// names and values point into the scanner's bytes: they are valid while the scanner lives.
struct AdifRecordFields {
    std::vector<std::pair<QByteArray, QByteArray>> fields;
    // Broken: a declared length ran past the record's end marker (a value that ends inside the
    // marker, holds it followed by the next record or ends inside the next record's first tag)
    // or past the file's end; the scan goes on after that marker, so the next record is read
    // whole. BrokenField: a length that ends inside the tag of the record's next field.
    AdifRefusal broken = AdifRefusal::None;
    bool truncated = false; // the file ended inside the record or before its end marker
    // The value of the first field of that name (lower case); nullptr when absent.
    const QByteArray *Find(const char *name) const;
};

// A value's length is counted in bytes. The text between a value and the next tag holds no
// "<": a length that ends inside a tag ran past its value. A value may hold an end marker as
// text ("<eor>" with its right length is a value): a marker inside a value is taken for the
// record's end only where the value also ends inside a tag, or what follows the marker is
// another record: a field the record holds already comes before the next marker, or the file's
// end; or a whole record's worth of fields follows, tag after tag up to its own end marker,
// whatever it holds, and the value's length would take in at least one of its tags. The look
// after a marker goes over a few tags only, and each name is looked up at once: the reading
// stays linear in the file.
class AdifScanner {
public:
    explicit AdifScanner(QByteArray bytes) : bytes_(std::move(bytes)) {}
    // The next record; false when the file holds no further one.
    bool Next(AdifRecordFields &record);
    // How far the scan has come, in bytes, and the file's size.
    qsizetype Position() const { return pos_; }
    qsizetype Size() const { return bytes_.size(); }
    // Just after the header's EOH tag, once the scan has passed it (0 before, or in a file without one).
    qsizetype HeaderEnd() const { return headerEnd_; }

private:
    QByteArray bytes_;
    qsizetype pos_ = 0;
    qsizetype headerEnd_ = 0;
};

// The operator's words for a refusal reason; `detail` (the refused value) follows it.
QString RefusalText(AdifRefusal r, const QString &detail = {});

struct AdifQso {
    QSO qso;
    QString submode;    // the ADIF submode kept beside qso.Mode (StoredAdifMode)
    int adifNumber = 0; // the record's DXCC entity number (0: none)
    AdifRefusal refusal = AdifRefusal::None;
    QString detail; // the value refused (UnknownMode: MODE, "/" and SUBMODE when there is one)
    bool ok() const { return refusal == AdifRefusal::None; }
};

// The QSO of a record (trcvr "Import"), or the reason it is refused: no valid date (eight
// digits of a real day), no valid time (time_on, else time_off: HHMM or HHMMSS), no call,
// no mode, a mode the logger does not know (KnownAdifMode), or no band of the log's band table
// (from BAND, else from FREQ). Mode and submode as StoredAdifMode gives them. The CQ zone comes
// from CQZ where it is one (1-40); the country fields stay empty: the country comes from the call (the
// record's DXCC entity number is kept in adifNumber for a call that gives none).
AdifQso ReadAdifRecord(const AdifRecordFields &record);

// The received exchange of a record as a log of the contest keeps it, by the form of the
// exchange for the record's station (its country key in q.DXCC) and mode: SRX_STRING beside the
// record's RST_RCVD is the exchange (ReportGiven::Apart: the report stays the record's, nothing
// glued to a word is read apart); without RST_RCVD it is read as the entry line reads a typed
// exchange (ReadReceived: a report before it goes to the received report); a part of the call
// goes to the call either way; a word it leaves out from the record's own field of it
// (a VHF serial's locator from GRIDSQUARE); without it each word from its own field: a serial
// from SRX, the zones from CQZ and ITUZ, a state or province from STATE, Field Day's class and
// section from CLASS and ARRL_SECT, a locator from GRIDSQUARE (an extended one's first six
// places), a DOK from DARC_DOK. The row builder then judges what it holds.
void ReadContestExchange(const AdifRecordFields &record, const ContestContext &ctx,
                         const DefinitionRules *definition, QSO &q);

} // namespace tarvik::logio
