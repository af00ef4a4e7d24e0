#pragma once
// The ADIF (ADI) export: a header naming the program and the ADIF version, then one record of
// two lines per QSO. Every field's length is the number of UTF-8 bytes of its value as written
// (date and time too, which go out as ADIF's digits), the count the ADIF reader uses, so an
// export reads back as the same QSOs. Mode and submode are written
// as WrittenAdifMode gives them from the log's mode and submode columns.

#include "tarvik/logio/ExportJob.h"

#include "common/country/ContestTypes.h"
#include "common/country/Records.h"

namespace fw {
class Database;
}

namespace tarvik::logio {

// The header: its text line, the version and program fields, "<eoh>" and an empty line.
QString AdifHeader();
// One record (two lines joined by kExportLineEnd, ending in "<eor>", no line end after).
// adifNumber is the ADIF entity number of the QSO's country (0 when none); submode as stored.
// The exchange goes into SRX and STX where it is all digits and the log's contest sends serial
// numbers (or comes from a definition file), into SRX_STRING and STX_STRING otherwise (a zone,
// a power, a class and section); a contest whose exchange is the CQ zone writes it as CQZ too.
// In a contest of locators the received serial number goes to SRX and the locator to
// GRIDSQUARE; an exchange that is no serial and locator stays whole in SRX_STRING.
QString AdifRecord(const QSO &q, int adifNumber, const QString &submode = {},
                   int contestIdx = kDefinitionFile);
// The date and time of a QSO as ADIF writes them, from the log's text of them as this program or
// another wrote it: "YYYY-MM-DD", then a blank or "T" and "HH:MM", ":SS" where given, a fraction
// of a second (dropped) and a "Z" at most ("2024-03-16 10:30" is 20240316 and 103000). Each part
// is empty where the text does not hold it as a day of the calendar and a time of day; the record
// then leaves the field out and carries the text in APP_TARVIK_DATETIME, which says why.
struct AdifWhen {
    QByteArray date, time; // eight and six digits, or empty
};
AdifWhen AdifDateTime(QByteArrayView text);
// "<name:N>value" with N the value's UTF-8 byte count.
QString AdifField(const char *name, const QString &value);
// A kHz text ("14025,5", "3505") as ADIF MHz ("14.0255", "3.505"); empty for an empty text.
QString AdifFrequency(const QString &kHz);
// The whole file. Country numbers come from the loaded country table.
BytesResult AdifText(fw::Database &db, const ExportJob &job);

} // namespace tarvik::logio
