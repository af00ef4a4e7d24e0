#pragma once
// Module ADIF of the country editor: reads the contacts of an ADIF log file (ADI form) for
// the check against the country database, and the records that check fills.
//
// A file is walked field by field: each data specifier "<name:length[:type]>" is followed by
// exactly `length` bytes of value, counted in the file's bytes, so a value may hold any text
// (also "<eor>" or another field's tag) and multi-byte characters never shift the next
// field. A header ends at "<eoh>"; every "<eor>" ends one record.

#include "common/country/Records.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace landlist {

// The editor's own contact record (not the logger's QSO); most fields are declared only.
struct QSO {
    QString DateTime; // contact date and the clock time of reading, "YYYY-MM-DD hh:mm:ss"
    QString Callsign; // upper case
    QString Band;
    QString rstRX;
    QString rstTX;
    QString QRG;
    qint32 id = 0; // 0 usable, -1 without a valid date or a call
    QString Mode;
    QString note;
    Country dxcc; // entity named by the record, with the record's own zones and continent
    QString Manager;
    QString QSL;
    QString LotWQSL;
    QString State;
    QString QSLInDate;
    QString QSLOutDate;
    QString IOTA;
    QString County;
    QString Locator;
    QString eQSL;
    QString QSLmsg;
};

// One proposed row of the full-call table.
struct FullCallEntry {
    QString callsign;
    QString fromdate; // YYYY-MM-DD
    QString todate;   // YYYY-MM-DD
    QString dxcc;     // entity prefix
};

namespace ADIF {

struct Field {
    QByteArray name;  // lower case
    QByteArray value; // raw bytes
};
using Record = std::vector<Field>;

// The records of a file, header left out; fields after the last "<eor>" are no record.
std::vector<Record> Parse(const QByteArray &bytes);

// The value of the first field of that name (lower case), or null when the record lacks it.
const QByteArray *Find(const Record &record, const char *name);

// Text of a value: UTF-8 when the bytes are valid UTF-8, else Latin-1.
QString Text(const QByteArray &value);

// Why a record gives no usable contact.
enum class Skip { None, NoDate, BadDate, NoCall };

// Reads one record. The date is the first 8 bytes of QSO_DATE (YYYYMMDD) and must be a
// calendar date; the call must not be empty. Otherwise the QSO has id -1 and *skip says why.
// The entity comes from DXCC.ADIFtoCountry (tables loaded under the editor's rules);
// CQZ, ITUZ and CONT of the record replace the table's zones and continent.
QSO GetADIFQSO(const Record &record, Skip *skip = nullptr);

} // namespace ADIF

} // namespace landlist
