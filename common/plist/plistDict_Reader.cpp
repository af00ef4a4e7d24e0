// The reader: turns the body of a document, read by QXmlStreamReader, into the node tree.
//
// It works on a stack of open containers rather than by recursion, so nesting depth
// costs no call stack; nesting deeper than plistDict::kMaxDepth is refused. Comments
// and processing instructions are skipped, a self-closing scalar is an empty value,
// and a text keeps its line ends, tabs and bytes exactly. Input that is not well-formed XML,
// and input whose structure cannot be followed without dropping or shifting entries (an
// element inside a value, a dictionary whose keys and values do not pair up, text between
// elements) makes the whole body unreadable; input that ends early keeps what was read.
#include "common/plist/plist.h"
#include "common/plist/plistXmlInput.h"

#include <vector>

namespace {

constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;

bool eq(QStringView a, QLatin1StringView b) {
    return a.compare(b, CI) == 0;
}

} // namespace

class plistReader {
public:
    plistReader(plistDict &top, plistXmlInput &in) : in_(in) { frames_.push_back({&top, QString(), false}); }
    bool TooDeep() const { return tooDeep_; }
    // The top container's closing tag was read (false for input cut off before it).
    bool Closed() const { return frames_.empty(); }

    // Reads from just behind the top container's opening tag up to its closing tag.
    bool Run() {
        QXmlStreamReader &r = in_.reader;
        while (!frames_.empty()) {
            switch (r.readNext()) {
            case QXmlStreamReader::StartElement:
                if (!Start(r.name()))
                    return false;
                break;
            case QXmlStreamReader::EndElement:
                if (!End())
                    return false;
                break;
            case QXmlStreamReader::Characters:
                if (text_)
                    valueText_ += r.text();
                else if (!r.isWhitespace())
                    return false; // text between elements
                break;
            case QXmlStreamReader::Comment:
            case QXmlStreamReader::ProcessingInstruction:
            case QXmlStreamReader::EntityReference:
                break;
            case QXmlStreamReader::Invalid:
                if (r.error() != QXmlStreamReader::PrematureEndOfDocumentError)
                    return false;
                if (text_ && kind_ == Kind::Value)
                    StoreValue(); // the input ended inside a value: keep what was read
                return true;
            default:
                return false;
            }
        }
        return true;
    }

private:
    enum class Kind { Key, Value, Boolean };

    bool Start(QStringView tag) {
        if (text_ || kind_ == Kind::Boolean)
            return false; // an element inside a value: its end is missing
        const QString name = tag.toString();
        Frame &frame = frames_.back();
        plistDict *node = frame.node;
        if (eq(name, QLatin1StringView("key"))) {
            // A key belongs in a dictionary and before a value, never after another key.
            if (node->isArray || frame.keyPending)
                return false;
            frame.key.clear();
            frame.keyPending = true;
            Open(Kind::Key);
            return true;
        }

        if (node->isArray)
            frame.key = QString::number(++node->indexOf);
        else if (!frame.keyPending)
            return false; // a value whose key is missing would take the key before it
        frame.keyPending = false;
        const QString key = frame.key;

        if (eq(name, QLatin1StringView("true")) || eq(name, QLatin1StringView("false"))) {
            node->StoreScalar(key, QStringLiteral("boolean"),
                              eq(name, QLatin1StringView("true")) ? QStringLiteral("true")
                                                                  : QStringLiteral("false"),
                              false);
            kind_ = Kind::Boolean; // nothing inside it
            return true;
        }

        if (plistDict::IsContainerType(name)) {
            plistDict *child = node->MakeChild(key, eq(name, QLatin1StringView("array")));
            node->entries_[node->Find(key)].type = name; // the element name as written
            if (int(frames_.size()) >= plistDict::kMaxDepth) {
                tooDeep_ = true;
                return false;
            }
            frames_.push_back({child, QString(), false});
            return true;
        }

        plistDict::Entry &e = node->Put(key);
        e.node.reset();
        e.type = name;
        e.value.clear();
        valueIsData_ = eq(name, QLatin1StringView("data"));
        valueKey_ = key;
        Open(Kind::Value);
        return true;
    }

    bool End() {
        if (kind_ == Kind::Boolean) {
            kind_ = Kind::Value;
            return true;
        }
        if (text_) {
            text_ = false;
            if (kind_ == Kind::Key)
                frames_.back().key = in_.FileText(valueText_);
            else
                StoreValue();
            return true;
        }
        if (frames_.back().keyPending)
            return false; // a key without its value
        frames_.pop_back();
        return true;
    }

    void Open(Kind kind) {
        kind_ = kind;
        text_ = true;
        valueText_.clear();
    }

    void StoreValue() {
        QString text = in_.FileText(valueText_);
        if (valueIsData_) {
            // The lines of data are joined with nothing between them, each line's indentation
            // left out (what stands on the opening tag's line is the value's own).
            QString joined;
            bool lineStart = false;
            for (qsizetype i = 0; i < text.size(); ++i) {
                const QChar c = text[i];
                if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
                    lineStart = true;
                } else if (!(lineStart && c.unicode() > 0 && c.unicode() < 32)) {
                    lineStart = false;
                    joined += c;
                }
            }
            text = joined;
        }
        plistDict *node = frames_.back().node;
        const int p = node->Find(valueKey_);
        if (p >= 0 && !node->entries_[p].node)
            node->entries_[p].value = text;
        text_ = false;
    }

    struct Frame {
        plistDict *node;
        QString key;             // the key of the next value in this container
        bool keyPending = false; // a key was read and its value not yet
    };
    std::vector<Frame> frames_; // open containers, innermost last
    bool tooDeep_ = false;
    Kind kind_ = Kind::Value;
    bool text_ = false; // inside a key or a scalar value
    bool valueIsData_ = false;
    QString valueKey_;
    QString valueText_;
    plistXmlInput &in_;
};

void plistDict::Load(plistXmlInput *in, const QString &nodeName, bool array, plistDict *par, plist *document,
                     bool read) {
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

bool plistDict::ReadBody(plistXmlInput &in, bool *tooDeep, bool *closed) {
    plistReader reader(*this, in);
    const bool ok = reader.Run();
    if (tooDeep)
        *tooDeep = reader.TooDeep();
    if (closed)
        *closed = ok && reader.Closed();
    return ok;
}
