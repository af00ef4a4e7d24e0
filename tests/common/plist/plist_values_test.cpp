// Typed values: the type rules, the text forms and the default-creating getters.
#include "tests/common/plist/PlistTestUtil.h"

using namespace plisttest;

namespace {

// Fixture with one document that holds one key of each stored type, eight in all, so the rule
// tests can walk over the types by key name.
class PlistValues : public PlistTest {
protected:
    // Besides the run before each test, SetterTypeRules calls this by hand inside its loops. It
    // therefore has to build the document anew and must not rely on being called once.
    void SetUp() override {
        doc_ = std::make_unique<plist>(path("v.plist"));
        r = doc_->root.get();
        doc_->error = false;
        // Digits in a string tell two rules apart: GetInteger reads "12" as 12, while GetBoolean
        // refuses the entry because of its type.
        r->SetString("str", "12");
        r->SetInteger("int", 7);
        // The fraction shows that GetInteger cuts a stored real off, 12.75 to 12, where rounding
        // would give 13.
        r->SetDouble("real", 12.75);
        r->SetBoolean("bool", true);
        r->SetDate("date", QDateTime(QDate(2011, 3, 5), QTime(7, 8, 9)));
        r->SetData("data", "AAEC");
        r->AddChild("dict");
        r->AddArray("array");
    }
    std::unique_ptr<plist> doc_;
    // Points into doc_ and owns nothing. It goes stale as soon as doc_ is replaced, so SetUp
    // assigns both together.
    plistDict *r = nullptr;
};

} // namespace

// Every setter against every stored type: stored or refused with "Type Mismatch".
TEST_F(PlistValues, SetterTypeRules) {
    // keys and words run in parallel: entry i of words is the type name that GetType and the error
    // messages use for entry i of keys, such as "integer" for "int".
    const QStringList keys = {"str", "int", "real", "bool", "date", "data", "dict", "array"};
    const QStringList words = {"string", "integer", "real", "boolean", "date", "data", "dict", "array"};
    struct Setter {
        const char *type;
        std::function<void(plistDict &, const QString &)> set;
    };
    // The values differ from those in SetUp (1 against 7, false against true), because an accepted
    // write is recognised by a changed text. SetData is left out since it follows another rule,
    // tested in SetDataIsNotTypeChecked.
    const std::vector<Setter> setters = {
        {"string", [](plistDict &d, const QString &k) { d.SetString(k, "s"); }},
        {"integer", [](plistDict &d, const QString &k) { d.SetInteger(k, 1); }},
        {"real", [](plistDict &d, const QString &k) { d.SetDouble(k, 1.5); }},
        {"real", [](plistDict &d, const QString &k) { d.SetReal(k, 2.5); }},
        {"boolean", [](plistDict &d, const QString &k) { d.SetBoolean(k, false); }},
        {"date",
         [](plistDict &d, const QString &k) { d.SetDate(k, QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5))); }},
    };
    // Six setters on eight keys make 48 pairs. Six are accepted, as both real setters match the
    // "real" key, and the other 42 must be refused.
    for (const Setter &s : setters) {
        for (int i = 0; i < keys.size(); ++i) {
            // An accepted write changes the document and a refused one leaves an error, so each
            // pair starts from fresh content.
            SetUp();
            SCOPED_TRACE(std::string(s.type) + " on " + keys[i].toStdString());
            // Containers have no text to compare. They are checked through child() below, and the
            // empty string is not used for them.
            const QString before =
                words[i] == "dict" || words[i] == "array" ? QString() : r->GetValue(keys[i]);
            s.set(*r, keys[i].toUpper()); // keys compare without regard to case
            if (words[i] == s.type) {
                EXPECT_FALSE(doc_->error);
                EXPECT_EQ(r->GetType(keys[i]), s.type);
                EXPECT_NE(r->GetValue(keys[i]), before);
            } else {
                EXPECT_TRUE(doc_->error);
                // The message repeats the key in the caller's spelling but names the stored type:
                // SetString on "INT" gives "Type Mismatch: INT is a integer".
                EXPECT_EQ(doc_->errorMessage, "Type Mismatch: " + keys[i].toUpper() + " is a " + words[i]);
                EXPECT_EQ(r->GetType(keys[i]), words[i]);
                if (words[i] != "dict" && words[i] != "array") {
                    EXPECT_EQ(r->GetValue(keys[i]), before);
                } else {
                    EXPECT_NE(r->child(keys[i]), nullptr);
                }
            }
            EXPECT_EQ(r->count(), 8); // nothing created under the upper-case spelling
        }
    }
}

// Getters against every stored type: result and report.
TEST_F(PlistValues, GetterTypeRules) {
    // The defaults passed below are 99 and true, and neither is expected in a row where the read
    // fails. A key that exists with the wrong type thus yields a fixed value (0, -1 for a date, or
    // false) and not the caller's default.
    const struct {
        const char *key;
        int integer;
        double real;
        bool boolean;
        const char *intError;  // "" when none
        const char *boolError; // "" when none
    } cases[] = {
        {"str", 12, 12, false, "", "Type Mismatch: str is a string"},
        {"int", 7, 7, false, "", "Type Mismatch: int is a integer"},
        {"real", 12, 12.75, false, "", "Type Mismatch: real is a real"},
        {"bool", 0, 0, true, "", ""},
        {"date", -1, -1, false, "Type Mismatch: date is a date", "Type Mismatch: date is a date"},
        {"data", 0, 0, false, "", "Type Mismatch: data is a data"},
        {"dict", 0, 0, false, "Illegal Type: dict is a dict", "Type Mismatch: dict is a dict"},
        {"array", 0, 0, false, "Illegal Type: array is a array", "Type Mismatch: array is a array"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        // A successful getter need not clear the flag, so it is reset by hand; otherwise an error
        // from the row before could be taken for one of this row.
        doc_->error = false;
        EXPECT_EQ(r->GetInteger(c.key, 99), c.integer);
        // Looks at the first character only: an empty text starts with the terminator 0, which
        // means that no error is expected.
        EXPECT_EQ(doc_->error, *c.intError != 0);
        if (*c.intError) {
            EXPECT_EQ(doc_->errorMessage, c.intError);
        }
        EXPECT_DOUBLE_EQ(r->GetDouble(c.key, 99), c.real);
        EXPECT_DOUBLE_EQ(r->GetReal(c.key, 99), c.real);
        // The "dict" row shows the need for this second reset: its GetInteger fails, and that
        // error must not count for the boolean read.
        doc_->error = false;
        EXPECT_EQ(r->GetBoolean(c.key, true), c.boolean);
        EXPECT_EQ(doc_->error, *c.boolError != 0);
        if (*c.boolError) {
            EXPECT_EQ(doc_->errorMessage, c.boolError);
        }
    }
    // A container read as a string gives neither the default "x" nor a type mismatch; it is
    // reported as a missing key, yet no key is created.
    EXPECT_EQ(r->GetString("dict", "x"), "");
    EXPECT_EQ(doc_->errorMessage, "Key dict does not exist");
    // Any stored scalar text can be read as a string, here a date and a boolean. This success also
    // clears the error left by the "dict" read, which GetBoolean would not do.
    EXPECT_EQ(r->GetString("date"), "2011-03-05T07:08:09Z");
    EXPECT_FALSE(doc_->error);
    EXPECT_EQ(r->GetString("bool"), "true");
    EXPECT_FALSE(r->GetDate("dict").has_value());
    EXPECT_EQ(doc_->errorMessage, "Illegal Type: dict is a dict");
    // Still the eight keys from SetUp: a read that fails on the type adds nothing.
    EXPECT_EQ(r->count(), 8);
}

// A getter on a missing key writes its default into the document and returns it. GetData creates a
// "string" entry, not a "data" one, and the forms without a default use "", 0 and true.
TEST_F(PlistValues, GettersCreateMissingKeysWithTheirDefaults) {
    const struct {
        const char *name;
        std::function<void(plistDict &)> get;
        const char *type;
        const char *text;
    } cases[] = {
        {"GetString", [](plistDict &d) { EXPECT_EQ(d.GetString("k", "abc"), "abc"); }, "string", "abc"},
        {"GetString()", [](plistDict &d) { EXPECT_EQ(d.GetString("k"), ""); }, "string", ""},
        {"GetData", [](plistDict &d) { EXPECT_EQ(d.GetData("k", "AA"), "AA"); }, "string", "AA"},
        {"GetInteger", [](plistDict &d) { EXPECT_EQ(d.GetInteger("k", 4), 4); }, "integer", "4"},
        {"GetInteger()", [](plistDict &d) { EXPECT_EQ(d.GetInteger("k"), 0); }, "integer", "0"},
        {"GetDouble", [](plistDict &d) { EXPECT_EQ(d.GetDouble("k", 3.5), 3.5); }, "real", "3.5"},
        {"GetReal", [](plistDict &d) { EXPECT_EQ(d.GetReal("k", -0.25), -0.25); }, "real", "-0.25"},
        {"GetBoolean", [](plistDict &d) { EXPECT_FALSE(d.GetBoolean("k", false)); }, "boolean", "false"},
        {"GetBoolean()", [](plistDict &d) { EXPECT_TRUE(d.GetBoolean("k")); }, "boolean", "true"},
        {"GetDate",
         [](plistDict &d) {
             // The clock fields go into the text as given: 23:59:58 becomes 23:59:58Z.
             EXPECT_EQ(d.GetDate("k", QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58))),
                       QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58)));
         },
         "date", "1999-12-31T23:59:58Z"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The key "k" has to be missing for every getter, so each case gets a document of its own.
        plist p(path(QString("d%1.plist").arg(c.name)));
        c.get(*p.root);
        EXPECT_EQ(p.root->GetType("k"), c.type);
        EXPECT_EQ(p.root->GetValue("k"), c.text);
        EXPECT_EQ(p.root->count(), 1);
    }
}

TEST_F(PlistValues, DefaultOnlyAppliesWhenMissing) {
    plist p(path("x.plist"));
    EXPECT_EQ(p.root->GetInteger("n", 4), 4);
    // "N" finds the entry created as "n", so the result is the stored 4 and the new default 9 is
    // ignored.
    EXPECT_EQ(p.root->GetInteger("N", 9), 4);
    EXPECT_EQ(p.root->count(), 1);
    // Created defaults reach the file only with a save of that document.
    EXPECT_FALSE(QFileInfo::exists(path("x.plist")));
    auto q = reload(p);
    EXPECT_EQ(q->root->GetType("n"), "integer");
}

// SetInteger takes a double and rounds it: 2.5 gives "3", where cutting off or rounding half to
// even would give "2". 3e9 does not fit a 32-bit int and must still be written in full, without an
// exponent.
TEST_F(PlistValues, IntegerTexts) {
    const struct {
        double in;
        const char *text;
    } cases[] = {{-3, "-3"}, {2.6, "3"},           {0, "0"},           {-2.6, "-3"},
                 {2.5, "3"}, {1234567, "1234567"}, {3e9, "3000000000"}};
    for (const auto &c : cases) {
        plist p(path("i.plist"));
        p.root->SetInteger("k", c.in);
        EXPECT_EQ(p.root->GetValue("k"), c.text) << c.in;
    }
}

// The text must carry enough digits to give back the very same double, which for a value such as
// 1/3 can take 17 significant digits. Very large and very small values are included for the same
// reason.
TEST_F(PlistValues, RealTextsConvertBack) {
    for (double v : {0.1, 14025.5, -7.125, 1e20, 1.0 / 3.0, 3.0, 7e-9}) {
        plist p(path("r.plist"));
        p.root->SetDouble("k", v);
        auto q = reload(p);
        // Compares exactly on purpose; EXPECT_DOUBLE_EQ would let a difference in the last bits
        // pass.
        EXPECT_EQ(q->root->GetDouble("k"), v) << p.root->GetValue("k").toStdString();
    }
}

// Integer reads take the number at the start of the text: "7 MHz" gives 7, and "12.75" gives 12.
// Text without a number gives 0.
TEST_F(PlistValues, NumbersFromOtherTexts) {
    auto p = loadBody("\t<key>a</key>\n\t<string>12</string>\n\t<key>b</key>\n\t<string>7 MHz</string>\n"
                      "\t<key>c</key>\n\t<string>abc</string>\n\t<key>d</key>\n\t<integer></integer>\n"
                      "\t<key>e</key>\n\t<real>12.75</real>\n");
    EXPECT_EQ(p->root->GetInteger("a"), 12);
    EXPECT_EQ(p->root->GetInteger("b"), 7);
    EXPECT_EQ(p->root->GetInteger("c"), 0);
    EXPECT_EQ(p->root->GetInteger("d"), 0);
    EXPECT_EQ(p->root->GetInteger("e"), 12);
    // An unreadable or empty number is not an error, so a caller cannot tell "abc" from a stored 0
    // by the flag.
    EXPECT_FALSE(p->error);
}

// Only the word "true", in any case, counts as true; "yes" reads as false.
TEST_F(PlistValues, BooleanTextIgnoresCase) {
    auto p =
        loadBody("\t<key>a</key>\n\t<boolean>TRUE</boolean>\n\t<key>b</key>\n\t<boolean>yes</boolean>\n");
    EXPECT_TRUE(p->root->GetBoolean("a"));
    EXPECT_FALSE(p->root->GetBoolean("b"));
}

TEST_F(PlistValues, Dates) {
    plist p(path("dates.plist"));
    const QDateTime t(QDate(2011, 3, 5), QTime(7, 8, 9));
    p.root->SetDate("d", t);
    EXPECT_EQ(p.root->GetValue("d"), "2011-03-05T07:08:09Z");
    auto q = reload(p);
    EXPECT_EQ(q->root->GetDate("d"), t);

    // Loading puts texts into the document that SetDate would not write, so GetDate has to cope
    // with shortened, misspelt and impossible dates.
    auto d = loadBody("\t<key>plain</key>\n\t<date>2011-03-05</date>\n"
                      "\t<key>word</key>\n\t<date>yesterday</date>\n"
                      "\t<key>bad</key>\n\t<date>2011-02-30T01:02:03Z</date>\n"
                      "\t<key>short</key>\n\t<date>2011-03-05T10Z</date>\n"
                      "\t<key>str</key>\n\t<string>2024-12-24t18:00:00z</string>\n");
    ASSERT_TRUE(d->root->GetDate("plain").has_value());
    EXPECT_EQ(d->root->GetDate("plain")->date(), QDate(2011, 3, 5));
    // Missing minutes and seconds count as zero: "10Z" becomes 10:00:00.
    EXPECT_EQ(d->root->GetDate("short"), QDateTime(QDate(2011, 3, 5), QTime(10, 0, 0)));
    // A string entry is accepted when its text is a date, and the letters t and z may be small.
    EXPECT_EQ(d->root->GetDate("str"), QDateTime(QDate(2024, 12, 24), QTime(18, 0, 0)));
    EXPECT_FALSE(d->root->GetDate("word").has_value());
    EXPECT_TRUE(d->error);
    EXPECT_EQ(d->errorMessage, "Could not create date object from word(yesterday)");
    // The form is right but 30 February does not exist. The date is refused and not rolled over
    // into March.
    EXPECT_FALSE(d->root->GetDate("bad").has_value());
    EXPECT_EQ(d->errorMessage, "Could not create date object from bad(2011-02-30T01:02:03Z)");
}

// SetData replaces a scalar of another type and changes the entry's type to "data". With the check
// of the other setters, the "string" entry that GetData creates for a missing key could not be set
// afterwards.
TEST_F(PlistValues, SetDataIsNotTypeChecked) {
    plist p(path("data.plist"));
    EXPECT_EQ(p.root->GetData("blob", "x"), "x");
    EXPECT_EQ(p.root->GetType("blob"), "string");
    p.root->SetData("blob", "AAEC");
    EXPECT_EQ(p.root->GetType("blob"), "data");
    p.root->SetInteger("n", 5);
    p.root->SetData("n", "AAEC");
    EXPECT_EQ(p.root->GetType("n"), "data");
    // A container is not dropped for a data value.
    p.root->AddChild("c");
    p.root->child("c")->SetString("inside", "1");
    p.root->SetData("c", "AAEC");
    EXPECT_EQ(p.root->GetType("c"), "dict");
    EXPECT_EQ(p.root->child("c")->GetString("inside"), "1");
}

// XML 1.0 does not allow most characters below 0x20 in a document, so such values survive only if
// saving and loading treat them specially.
TEST_F(PlistValues, DataKeepsLeadingControlCharactersThroughASave) {
    // The literals are split because a hex escape takes in all hex digits that follow: "\x02AAEC"
    // in one piece would be read as a single escape. The last value has no control character and
    // serves as the plain case.
    const QString values[] = {QStringLiteral("\x01\x02"
                                             "AAEC"),
                              QStringLiteral("\tAAEC"), QStringLiteral("\x1f"),
                              QStringLiteral("AA\x01"
                                             "EC"),
                              QStringLiteral("AAEC")};
    {
        // The inner block ends this document's life before the file is opened again, so the checks
        // below can only see what was saved.
        plist p(path("controls.plist"));
        for (int i = 0; i < int(std::size(values)); ++i) {
            p.root->SetData("d" + QString::number(i), values[i]);
            p.root->AddArray("a" + QString::number(i));
            // Array elements are tested beside dictionary entries; the single element is read back
            // under the key "0".
            p.root->child("a" + QString::number(i))->AppendData(values[i]);
        }
        p.Save();
        ASSERT_FALSE(p.error) << p.errorMessage.toStdString();
    }
    plist again(path("controls.plist"));
    ASSERT_FALSE(again.error) << again.errorMessage.toStdString();
    for (int i = 0; i < int(std::size(values)); ++i) {
        EXPECT_EQ(again.root->GetData("d" + QString::number(i)), values[i]) << i;
        EXPECT_EQ(again.root->GetType("d" + QString::number(i)), "data") << i;
        EXPECT_EQ(again.root->child("a" + QString::number(i))->GetData("0"), values[i]) << i;
    }
}

// An entry created by one of the two setters is accepted by the other, and the last value written
// wins.
TEST_F(PlistValues, SetRealAndSetDoubleShareTheType) {
    plist p(path("real.plist"));
    p.root->SetDouble("f", 1.5);
    p.root->SetReal("f", 2.5);
    p.root->SetReal("f", 3.5);
    EXPECT_FALSE(p.error);
    EXPECT_EQ(p.root->GetReal("f"), 3.5);
}

TEST_F(PlistValues, ExistsAndErrorClearing) {
    EXPECT_TRUE(r->Exists("DICT"));
    EXPECT_TRUE(r->Exists("str"));
    EXPECT_FALSE(r->Exists("nothing"));
    r->SetString("int", "x");
    EXPECT_TRUE(doc_->error);
    r->SetString("str", "y"); // a setter clears the error of the call before
    EXPECT_FALSE(doc_->error);
    EXPECT_EQ(doc_->errorMessage, "");
    // Raises the error again, so that the getter below has something it could wrongly clear.
    r->SetString("int", "x");
    EXPECT_TRUE(r->GetBoolean("bool")); // succeeds without clearing
    EXPECT_TRUE(doc_->error);
    r->SetInteger("int", 8); // the mismatch above kept the integer
    EXPECT_EQ(r->GetInteger("int"), 8);
}
