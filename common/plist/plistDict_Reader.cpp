// The reader: turns the lines of a document body into the node tree.
//
// It works on a stack of open containers rather than by recursion, so nesting depth
// costs no call stack; nesting deeper than plistDict::kMaxDepth is refused. Comments
// and processing instructions are skipped, a self-closing scalar is an empty value,
// and a text keeps its line ends, tabs and bytes exactly. Input whose structure cannot
// be followed without dropping or shifting entries (an element with no end before the
// next element, a tag without ">" on its line, a dictionary whose keys and values do not
// pair up, text or NUL bytes between elements, NUL bytes in a value) makes the whole body
// unreadable.
#include "common/plist/plist.h"
#include "common/plist/plistLineReader.h"

#include <vector>

namespace {

constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;

bool eq(const QString &a, const QString &b) {
    return a.compare(b, CI) == 0;
}

bool startsAt(const QString &line, qsizetype at, QLatin1StringView what) {
    return QStringView(line).mid(at).startsWith(what, CI);
}

bool startsAt(const QString &line, qsizetype at, const QString &what) {
    return QStringView(line).mid(at).startsWith(what, CI);
}

bool nameStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char(':');
}

bool validName(const QString &name) {
    if (name.isEmpty() || !nameStart(name[0]))
        return false;
    for (QChar c : name)
        if (!c.isLetterOrNumber() && c != QLatin1Char('_') && c != QLatin1Char(':') &&
            c != QLatin1Char('.') && c != QLatin1Char('-'))
            return false;
    return true;
}

// Position of the next "<" that starts markup (a tag, a closing tag, a comment); a "<"
// followed by anything else is taken as text. -1 when there is none.
qsizetype nextMarkup(const QString &line, qsizetype from) {
    for (qsizetype i = line.indexOf(QLatin1Char('<'), from); i >= 0;
         i = line.indexOf(QLatin1Char('<'), i + 1)) {
        if (i + 1 >= line.size())
            return -1;
        const QChar c = line[i + 1];
        if (nameStart(c) || c == QLatin1Char('/') || c == QLatin1Char('!') || c == QLatin1Char('?'))
            return i;
    }
    return -1;
}

// Indentation: control characters other than NUL, and blanks.
bool indentation(QChar c) {
    return (c.unicode() < 32 && c.unicode() != 0) || c == QLatin1Char(' ');
}

qsizetype leadingControls(const QString &line) {
    qsizetype i = 0;
    while (i < line.size() && line[i].unicode() < 32 && line[i].unicode() != 0)
        ++i;
    return i;
}

// Only indentation between from and to.
bool onlyIndentation(const QString &line, qsizetype from, qsizetype to) {
    for (qsizetype i = from; i < to; ++i)
        if (!indentation(line[i]))
            return false;
    return true;
}

} // namespace

class plistReader {
public:
    explicit plistReader(plistDict &top) { frames_.push_back({&top, QString(), false}); }
    bool TooDeep() const { return tooDeep_; }
    // The top container's closing tag was read (false for input cut off before it).
    bool Closed() const { return frames_.empty(); }

    bool Run(plistLineReader &in) {
        QString line, eol;
        while (in.readLine(line, &eol)) {
            // Indentation is dropped, except inside a text, whose lines are kept as they are.
            const qsizetype start = valueOpen_ && !valueIsData_ ? 0 : leadingControls(line);
            lastNul_ = line.lastIndexOf(QChar(0));
            const Step s = Line(line, start, eol);
            if (s != Step::More)
                return s == Step::Done;
        }
        if (valueOpen_)
            FinishValue(); // the input ended inside a value: keep what was read
        return true;
    }

private:
    enum class Step { More, Done, Refuse };

    Step Line(const QString &line, qsizetype pos, const QString &eol) {
        for (;;) {
            if (!skipUntil_.isEmpty()) {
                const qsizetype e = line.indexOf(skipUntil_, pos);
                if (e < 0)
                    return Step::More;
                pos = e + skipUntil_.size();
                skipUntil_.clear();
                continue;
            }
            if (valueOpen_) {
                if (lastNul_ >= pos)
                    return Step::Refuse; // no property list holds a NUL
                const qsizetype lt = nextMarkup(line, pos);
                if (lt >= 0 && valueText_.isEmpty() && startsAt(line, lt, valueClose_)) {
                    // The whole value on one line (the common case).
                    StoreValue(line.mid(pos, lt - pos));
                    pos = lt + valueClose_.size();
                    continue;
                }
                if (lt < 0) {
                    valueText_ += QStringView(line).mid(pos);
                    if (!valueIsData_)
                        valueText_ += eol;
                    return Step::More;
                }
                valueText_ += QStringView(line).mid(pos, lt - pos);
                if (startsAt(line, lt, valueClose_)) {
                    FinishValue();
                    pos = lt + valueClose_.size();
                    continue;
                }
                if (startsAt(line, lt, QLatin1StringView("<!--"))) {
                    const qsizetype e = line.indexOf(QLatin1String("-->"), lt + 4);
                    if (e < 0)
                        return Step::Refuse;
                    pos = e + 3;
                    continue;
                }
                return Step::Refuse; // an element inside a value: its end is missing
            }

            const qsizetype lt = line.indexOf(QLatin1Char('<'), pos);
            // Between elements there is nothing but indentation.
            if (!onlyIndentation(line, pos, lt < 0 ? line.size() : lt))
                return Step::Refuse;
            if (lt < 0)
                return Step::More;
            if (startsAt(line, lt, QLatin1StringView("<!--"))) {
                skipUntil_ = QStringLiteral("-->");
                pos = lt + 4;
                continue;
            }
            if (startsAt(line, lt, QLatin1StringView("<?"))) {
                skipUntil_ = QStringLiteral("?>");
                pos = lt + 2;
                continue;
            }
            const qsizetype gt = line.indexOf(QLatin1Char('>'), lt);
            if (gt < 0)
                return Step::Refuse;
            pos = gt + 1;
            const Step s = Element(line.mid(lt + 1, gt - lt - 1), line, pos);
            if (s != Step::More)
                return s;
        }
    }

    // One tag (the text between "<" and ">"); pos is just behind it and moves on when
    // the element's content is read from the same line.
    Step Element(QString tag, const QString &line, qsizetype &pos) {
        const bool closing = tag.startsWith(QLatin1Char('/'));
        if (closing)
            tag.remove(0, 1);
        const bool empty = !closing && tag.endsWith(QLatin1Char('/'));
        if (empty)
            tag.chop(1);
        qsizetype ws = 0;
        while (ws < tag.size() && tag[ws].unicode() > 32)
            ++ws;
        const QString name = tag.left(ws); // attributes are not kept
        if (!validName(name))
            return Step::Refuse;

        Frame &frame = frames_.back();
        plistDict *node = frame.node;
        if (closing) {
            if (eq(name, node->isArray ? QStringLiteral("array") : QStringLiteral("dict"))) {
                if (frame.keyPending)
                    return Step::Refuse; // a key without its value
                frames_.pop_back();
                if (frames_.empty())
                    return Step::Done;
            }
            return Step::More; // a stray closing tag changes nothing
        }

        if (eq(name, QStringLiteral("key"))) {
            // A key belongs in a dictionary and before a value, never after another key.
            if (node->isArray || frame.keyPending)
                return Step::Refuse;
            frame.key = QString();
            frame.keyPending = true;
            if (empty)
                return Step::More;
            const qsizetype e = line.indexOf(QLatin1String("</key>"), pos, CI);
            if (e < 0)
                return Step::Refuse;
            frame.key = line.mid(pos, e - pos);
            if (frame.key.contains(QChar(0)))
                return Step::Refuse;
            pos = e + 6;
            return Step::More;
        }

        if (node->isArray)
            frame.key = QString::number(++node->indexOf);
        else if (!frame.keyPending)
            return Step::Refuse; // a value whose key is missing would take the key before it
        frame.keyPending = false;
        const QString key = frame.key;

        if (empty && (eq(name, QStringLiteral("true")) || eq(name, QStringLiteral("false")))) {
            node->StoreScalar(
                key, QStringLiteral("boolean"),
                eq(name, QStringLiteral("true")) ? QStringLiteral("true") : QStringLiteral("false"), false);
            return Step::More;
        }

        if (plistDict::IsContainerType(name)) {
            plistDict *child = node->MakeChild(key, eq(name, QStringLiteral("array")));
            node->entries_[node->Find(key)].type = name; // the element name as written
            if (!empty) {
                if (int(frames_.size()) >= plistDict::kMaxDepth) {
                    tooDeep_ = true;
                    return Step::Refuse;
                }
                frames_.push_back({child, QString(), false});
            }
            return Step::More;
        }

        plistDict::Entry &e = node->Put(key);
        e.node.reset();
        e.type = name;
        e.value.clear();
        if (empty)
            return Step::More;
        valueOpen_ = true;
        valueIsData_ = eq(name, QStringLiteral("data"));
        valueClose_ = QLatin1String("</") + name + QLatin1Char('>');
        valueKey_ = key;
        valueText_.clear();
        return Step::More;
    }

    void FinishValue() {
        StoreValue(valueText_);
        valueText_.clear();
    }

    void StoreValue(const QString &text) {
        plistDict *node = frames_.back().node;
        const int p = node->Find(valueKey_);
        if (p >= 0 && !node->entries_[p].node)
            node->entries_[p].value = plistText::CodeToBrackets(text);
        valueOpen_ = false;
    }

    struct Frame {
        plistDict *node;
        QString key;             // the key of the next value in this container
        bool keyPending = false; // a key was read and its value not yet
    };
    std::vector<Frame> frames_; // open containers, innermost last
    bool tooDeep_ = false;
    qsizetype lastNul_ = -1; // the current line's last NUL (-1: none), looked up once per line
    QString skipUntil_;      // end of the comment or instruction being skipped
    bool valueOpen_ = false;
    bool valueIsData_ = false;
    QString valueClose_;
    QString valueKey_;
    QString valueText_;
};

void plistDict::Load(plistLineReader *in, const QString &nodeName, bool array, plistDict *par,
                     plist *document, bool read) {
    entries_.clear();
    pos_.clear();
    name = nodeName;
    parent = par;
    rootClass = document;
    isArray = array;
    indexOf = -1;
    if (read && in)
        ReadBody(*in);
}

bool plistDict::ReadBody(plistLineReader &in, bool *tooDeep, bool *closed) {
    plistReader reader(*this);
    const bool ok = reader.Run(in);
    if (tooDeep)
        *tooDeep = reader.TooDeep();
    if (closed)
        *closed = ok && reader.Closed();
    return ok;
}
