// Declared lengths that do not fit their values: a length that runs over by any number of bytes
// (into its own end marker, into the next record's first tag, across several records, past the
// file's end) costs its record only, which is refused and named; every other record is read as
// written, none merged into another. Values that hold an end marker or a tag as text, with
// their right lengths, are values. Checked against a small model of the file: a table of every
// overshoot over a few records, and random files over many seeds.
#include "tests/common/country/CountryTestSupport.h"
#include "tests/tarvik/logio/LogioTestSupport.h"

#include "tarvik/logio/AdifReader.h"
#include "tarvik/logio/LogImport.h"

#include <random>

#include <time.h>

using namespace tarvik::logio;

namespace adiflengths {

// The CPU time this thread has used, in ms: what a read costs, whatever the machine's load.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// One record of the model: its fields in file order, what stands between them and after its
// end marker, and the field whose declared length is `over` bytes longer than its value.
struct Record {
    std::vector<std::pair<QByteArray, QByteArray>> fields;
    std::vector<QByteArray> gaps; // before each field
    QByteArray end = "<EOR>\n";
    int longer = -1; // the field lengthened
    int over = 0;
};

struct File {
    QByteArray bytes;
    // Per record: where the value of its lengthened field ends, and where its end marker begins.
    std::vector<qsizetype> valueEnd, marker;
};

File Write(const std::vector<Record> &records) {
    File f;
    f.bytes = "<ADIF_VER:5>3.1.4<EOH>\n";
    for (const Record &r : records) {
        f.valueEnd.push_back(-1);
        for (size_t i = 0; i < r.fields.size(); ++i) {
            const auto &[name, value] = r.fields[i];
            const int length = int(value.size()) + (int(i) == r.longer ? r.over : 0);
            f.bytes += r.gaps[i] + "<" + name + ":" + QByteArray::number(length) + ">" + value;
            if (int(i) == r.longer)
                f.valueEnd.back() = f.bytes.size();
        }
        f.marker.push_back(f.bytes.size() + r.end.indexOf('<'));
        f.bytes += r.end;
    }
    return f;
}

const QByteArray *Value(const Record &r, const char *name) {
    for (const auto &f : r.fields)
        if (f.first.compare(name, Qt::CaseInsensitive) == 0)
            return &f.second;
    return nullptr;
}

// What the reader made of a record: the QSO's call, time and note, or why it was refused.
struct Read {
    AdifRefusal refusal = AdifRefusal::None;
    QString call, datetime, note, op;
};

std::vector<Read> ReadAll(const QByteArray &bytes) {
    std::vector<Read> out;
    AdifScanner scanner(bytes);
    AdifRecordFields record;
    while (scanner.Next(record)) {
        const AdifQso q = ReadAdifRecord(record);
        out.push_back({q.refusal, q.qso.Callsign, q.qso.DateTime, q.qso.note, q.qso.op});
        if (out.size() > 1000)
            break; // a scan that never ends
    }
    return out;
}

// The QSO a record of the model holds when its lengths are right.
Read Expected(const Record &r) {
    const QByteArray date = *Value(r, "QSO_DATE"), time = *Value(r, "TIME_ON");
    Read e;
    e.call = QString::fromUtf8(*Value(r, "CALL"));
    e.datetime = QString::fromLatin1(date.left(4) + "-" + date.mid(4, 2) + "-" + date.mid(6, 2) + " " +
                                     time.left(2) + ":" + time.mid(2, 2) + ":00");
    if (const QByteArray *note = Value(r, "NOTES"))
        e.note = QString::fromUtf8(*note);
    if (const QByteArray *op = Value(r, "OPERATOR"))
        e.op = QString::fromUtf8(*op);
    return e;
}

// Checks what was read against the model: one read per record; a record whose lengths are
// right read as written; a lengthened one refused, and refused as running into the next record
// where its length reaches its end marker (or the file's end). `mayRead`: a lengthened record
// whose value ends exactly where a field of its own begins reads as a record whose lengths are
// right would (the bytes cannot tell them apart); it is then read or refused, never merged.
void Check(const std::vector<Record> &records, const File &file, const std::vector<Read> &read,
           bool mayRead = false) {
    ASSERT_EQ(read.size(), records.size()) << file.bytes.toStdString();
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "record " << i + 1);
        const Record &r = records[i];
        const Read &got = read[i];
        if (r.longer < 0 || r.over == 0) {
            const Read want = Expected(r);
            EXPECT_EQ(got.refusal, AdifRefusal::None);
            EXPECT_EQ(got.call, want.call);
            EXPECT_EQ(got.datetime, want.datetime);
            EXPECT_EQ(got.note, want.note);
            EXPECT_EQ(got.op, want.op);
            continue;
        }
        if (file.valueEnd[i] + r.over > file.marker[i]) {
            EXPECT_EQ(got.refusal, AdifRefusal::Broken) << file.bytes.toStdString();
        } else if (!mayRead) {
            EXPECT_NE(got.refusal, AdifRefusal::None) << file.bytes.toStdString();
        }
    }
}

Record Plain(int i) {
    Record r;
    const QByteArray minute = QByteArray::number(i).rightJustified(2, '0');
    r.fields = {{"CALL", "QA" + QByteArray::number(i) + "X"},
                {"QSO_DATE", "20151124"},
                {"TIME_ON", "12" + minute},
                {"BAND", "20M"},
                {"MODE", "CW"},
                {"NOTES", "note " + QByteArray::number(i)}};
    r.gaps = {"", "", "", "", "", ""};
    return r;
}

} // namespace adiflengths

using namespace adiflengths;

// Every overshoot from 0 to past the file's end, of the first, a middle and the last field of
// the second and of the last record, with the records closed by a line feed, a CR LF or nothing.
TEST(AdifLengths, ALengthRunningOverByAnyNumberOfBytesCostsItsRecordOnly) {
    const struct {
        const char *what;
        int record; // of 4, counted from 0
        int field;
        QByteArray end;
    } cases[] = {
        {"the last field of a record", 1, 5, "<EOR>\n"},
        {"the last field, CR LF", 1, 5, "<EOR>\r\n"},
        {"the last field, records on one line", 1, 5, "<EOR>"},
        {"the first field", 1, 0, "<EOR>\n"},
        {"a field in the middle", 1, 3, "<eor>\n"},
        {"the last field of the file", 3, 5, "<EOR>\n"},
        {"the first field of the last record", 3, 0, "<EOR>\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Record> records;
        for (int i = 0; i < 4; ++i) {
            records.push_back(Plain(i + 1));
            records.back().end = c.end;
        }
        records[c.record].longer = c.field;
        const qsizetype size = Write(records).bytes.size();
        for (int over = 0; over <= size + 3; ++over) {
            SCOPED_TRACE(testing::Message() << "over " << over);
            records[c.record].over = over;
            const File file = Write(records);
            Check(records, file, ReadAll(file.bytes));
            if (testing::Test::HasFailure())
                return;
        }
    }
}

// Values that hold what looks like a marker or a tag, with their right lengths, are read as
// values, and the records after them are read as well.
TEST(AdifLengths, AValueThatHoldsAMarkerOrATagIsAValue) {
    const QByteArray values[] = {
        "<EOR>", "<eor>",    "see <eor>",   "<EOR>\n",    "a <EOR> b", "<EOR>\n<",
        "x<",    "<CALL:5>", "<b>bold</b>", "<EOR><EOR>", "<",
    };
    for (const QByteArray &v : values) {
        for (const bool last : {true, false}) {
            SCOPED_TRACE(v.toStdString() + (last ? " last" : " before the operator"));
            std::vector<Record> records{Plain(1), Plain(2), Plain(3)};
            for (Record &r : records) {
                r.fields[5].second = v;
                if (!last) {
                    r.fields.push_back({"OPERATOR", "DL1XYZ"});
                    r.gaps.push_back(" ");
                }
            }
            const File file = Write(records);
            Check(records, file, ReadAll(file.bytes));
        }
    }
}

// Random files: the fields of each record in any order after its call (as every exporter writes
// the call first), blanks and line ends between them, values that hold markers and tags as text;
// some records, never two in a row, with one field longer than its value by up to 300 bytes
// (past the file's end too), some of them led by a field no other record holds. A lengthened
// record's own values hold no marker as text: once a length is wrong, such a text cannot be told
// from the record's end.
TEST(AdifLengths, RandomFilesWithLengthsRunningOver) {
    const QByteArray notes[] = {"", "gud op", "<eor>", "see <EOR> too", "a<b", "<tag>", "<x:3>", "<EOR>\r\n"};
    const QByteArray plainNotes[] = {"", "gud op", "a<b", "<tag>", "x>y", "tnx <3"};
    const QByteArray gaps[] = {"", " ", "\n", "\r\n", "  "};
    const QByteArray ends[] = {"<EOR>\n", "<eor>\r\n", "<EOR>", "<EOR>\n\n", " <EOR> \n"};
    for (unsigned seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 rng(seed);
        const auto pick = [&rng](int n) { return int(rng() % unsigned(n)); };
        const int count = 2 + pick(9);
        std::vector<Record> records;
        bool previousLonger = false;
        for (int i = 0; i < count; ++i) {
            Record r = Plain(i + 1);
            const bool longer = !previousLonger && pick(3) == 0;
            r.fields[5].second =
                longer ? plainNotes[pick(std::size(plainNotes))] : notes[pick(std::size(notes))];
            if (pick(2) == 0)
                r.fields.push_back({"OPERATOR", "DL" + QByteArray::number(pick(10)) + "OP"});
            std::shuffle(r.fields.begin() + 1, r.fields.end(), rng);
            if (longer && pick(2) == 0) // a field no other record holds comes first
                r.fields.insert(r.fields.begin(), {"COMMENT", "good op"});
            r.gaps.clear();
            for (size_t f = 0; f < r.fields.size(); ++f)
                r.gaps.push_back(gaps[pick(std::size(gaps))]);
            r.end = ends[pick(std::size(ends))];
            if (longer) {
                r.longer = pick(int(r.fields.size()));
                r.over = 1 + pick(300);
            }
            previousLonger = longer;
            records.push_back(std::move(r));
        }
        const File file = Write(records);
        Check(records, file, ReadAll(file.bytes), true);
        if (testing::Test::HasFailure())
            return;
    }
}

namespace adiflengths {

class AdifLengthsImport : public logiotest::CountryLogTest {};

} // namespace adiflengths

// Through the import: a ten-record file with one value shortened by hand (its length left as
// it was) is nine QSOs stored and the tenth named; a value that is the end marker is stored.
TEST_F(AdifLengthsImport, AShortenedValueCostsItsRecordOnlyAndIsNamed) {
    const struct {
        const char *what;
        int over;        // bytes the length of record 4's call runs over
        QByteArray note; // record 4's note
        int stored;
        QStringList problems;
    } cases[] = {
        {"ends inside its own end marker (1)",
         1,
         "",
         9,
         {"Record 4: a field length runs into the next record"}},
        {"ends inside its own end marker (3)",
         3,
         "",
         9,
         {"Record 4: a field length runs into the next record"}},
        {"holds the marker and the line end",
         6,
         "",
         9,
         {"Record 4: a field length runs into the next record"}},
        {"ends after the next record's <", 7, "", 9, {"Record 4: a field length runs into the next record"}},
        {"ends inside the next record's first tag",
         9,
         "",
         9,
         {"Record 4: a field length runs into the next record"}},
        {"a note that is the end marker", 0, "<EOR>", 10, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Open(tarvik::kUnsupported, QString());
        QByteArray file = "<EOH>\n";
        for (int i = 1; i <= 10; ++i) {
            const QByteArray call = "QA" + QByteArray::number(i) + "X";
            const QByteArray note = i == 4 ? c.note : QByteArray("n");
            file += "<QSO_DATE:8>20151124<TIME_ON:4>12" + QByteArray::number(i).rightJustified(2, '0') +
                    "<BAND:3>20M<MODE:2>CW<NOTES:" + QByteArray::number(note.size()) + ">" + note +
                    "<CALL:" + QByteArray::number(call.size() + (i == 4 ? c.over : 0)) + ">" + call +
                    "<EOR>\n";
        }
        ImportSettings s;
        s.contestIdx = tarvik::kUnsupported;
        const ImportOutcome o = ImportAdif(db, file, s);
        EXPECT_EQ(o.records, 10);
        EXPECT_EQ(o.stored, c.stored);
        EXPECT_EQ(o.refused, 10 - c.stored);
        EXPECT_EQ(o.problems, c.problems);
        EXPECT_EQ(
            db.SQLScalar("SELECT count(*) FROM logbook WHERE callsign LIKE 'QA%X' AND length(callsign) <= 5")
                .IntegerValue(),
            c.stored);
        if (c.stored == 10) {
            EXPECT_EQ(db.SQLScalar("SELECT note FROM logbook WHERE callsign = 'QA4X'").StringValue(), c.note);
        }
        db.Close();
    }
}

// A value that holds end markers, each followed by a tag whose length leads past the others to
// a long run of tags that never ends the record: whether each marker ends the record is judged
// from a few tags after it, so the file is read at once (looking at every tag after each marker
// took 18 s for this 1 MB file).
TEST(AdifLengths, AValueOfManyMarkersIsReadAtOnce) {
    const int markers = 20000, tags = 20000;
    QByteArray value;
    const qsizetype segment = 23; // "<eor>", "<j", 6 digits, ":", 8 digits, ">"
    for (int i = 0; i < markers; ++i) {
        const qsizetype end = segment * (i + 1);
        value += "<eor><j" + QByteArray::number(i).rightJustified(6, '0') + ":" +
                 QByteArray::number(segment * markers - end).rightJustified(8, '0') + ">";
    }
    QByteArray run;
    for (int i = 0; i < tags; ++i)
        run += "<z" + QByteArray::number(i) + ":0>";
    const QByteArray file = "<CALL:4>QA1X<NOTES:" + QByteArray::number(value.size()) + ">" + value + run +
                            "<EOR>\n" + Write({Plain(2)}).bytes;
    const double start = ThreadCpuMs();
    const std::vector<Read> read = ReadAll(file);
    // The thread's own CPU time, which load does not stretch: the fault's 18 s, a tenth of it
    // far above a read of this file.
    EXPECT_LT(ThreadCpuMs() - start, 2000);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].refusal, AdifRefusal::NoDate); // the note is a value; the record has no date
    EXPECT_EQ(read[1].call, "QA2X");
}

// A record whose first field is one no other record holds (a comment typed by hand), its value
// shortened so that its length runs over the record's end marker by any number of bytes: into
// the next record's first tag, its value, its later fields, past its end. The record is refused
// as running into the next one; the records after it are read whole, none merged into it.
TEST(AdifLengths, ALengthRunningOverFromAFieldNoOtherRecordHoldsCostsItsRecordOnly) {
    std::vector<Record> records;
    for (int i = 0; i < 4; ++i)
        records.push_back(Plain(i + 1));
    records[1].fields.insert(records[1].fields.begin(), {"COMMENT", "good op"});
    records[1].gaps.insert(records[1].gaps.begin(), "");
    records[1].longer = 0;
    const qsizetype size = Write(records).bytes.size();
    for (int over = 1; over <= size + 3; ++over) {
        SCOPED_TRACE(testing::Message() << "over " << over);
        records[1].over = over;
        const File file = Write(records);
        Check(records, file, ReadAll(file.bytes));
        if (testing::Test::HasFailure())
            return;
    }
}

// Through the import, the case as it was met: "<COMMENT:185>good op" as record 2's first field
// runs into record 3's first value. Record 2 is named, record 3 stored.
TEST_F(AdifLengthsImport, AHandShortenedCommentCostsItsRecordOnly) {
    Open(tarvik::kUnsupported, QString());
    const QByteArray rest = "<CALL:5>DL1AB<QSO_DATE:8>20151124<TIME_ON:4>1201<BAND:3>20M<MODE:2>CW<EOR>\n"
                            "<CALL:5>DL2AB<QSO_DATE:8>20151124<TIME_ON:4>1202<BAND:3>20M<MODE:2>CW<EOR>\n";
    const QByteArray third = "<CALL:5>DL3AB<QSO_DATE:8>20151124<TIME_ON:4>1203<BAND:3>20M<MODE:2>CW<EOR>\n";
    const QByteArray first = rest.left(rest.indexOf('\n') + 1), second = rest.mid(first.size());
    // The comment's length as written reaches into DL3AB.
    const qsizetype over = second.size() + 10;
    const QByteArray file =
        "<EOH>\n" + first + "<COMMENT:" + QByteArray::number(7 + over) + ">good op" + second + third;
    ImportSettings s;
    s.contestIdx = tarvik::kUnsupported;
    const ImportOutcome o = ImportAdif(db, file, s);
    EXPECT_EQ(o.records, 3);
    EXPECT_EQ(o.stored, 2);
    EXPECT_EQ(o.problems, QStringList{"Record 2: a field length runs into the next record"});
    EXPECT_EQ(db.SQLScalar("SELECT group_concat(callsign, ' ') FROM (SELECT callsign FROM logbook ORDER BY "
                           "callsign)")
                  .StringValue(),
              "DL1AB DL3AB");
    db.Close();
}

// A record of many distinct fields whose values are each the end marker as text (with their
// right lengths): every value is a value, and the file is read in a moment (looking each name up
// among the fields held took 23 s of CPU for 10,000 of them, 54 s for 20,000).
TEST(AdifLengths, ARecordOfManyFieldsThatHoldMarkersIsReadAtOnce) {
    const int fields = 10000;
    QByteArray file = "<EOH>\n<CALL:4>QA1X<QSO_DATE:8>20151124<TIME_ON:4>1201<BAND:3>20M<MODE:2>CW";
    for (int i = 0; i < fields; ++i)
        file += "<APP_X_" + QByteArray::number(i) + ":5><eor>";
    file += "<EOR>\n" + Write({Plain(2)}).bytes;
    const double start = ThreadCpuMs();
    AdifScanner scanner(file);
    AdifRecordFields record;
    ASSERT_TRUE(scanner.Next(record));
    // The thread's own CPU time, which load does not stretch: the fault's 23 s, a tenth of it
    // far above a read of this record.
    EXPECT_LT(ThreadCpuMs() - start, 2000);
    EXPECT_EQ(record.broken, AdifRefusal::None);
    EXPECT_EQ(record.fields.size(), size_t(5 + fields));
    EXPECT_EQ(record.fields.back().second, "<eor>");
    EXPECT_EQ(ReadAdifRecord(record).qso.Callsign, "QA1X");
    ASSERT_TRUE(scanner.Next(record));
    EXPECT_EQ(ReadAdifRecord(record).qso.Callsign, "QA2X");
    EXPECT_FALSE(scanner.Next(record));
}
