// The suite's property-list text made into XML (see plistXmlInput.h).
#include "common/plist/plistXmlInput.h"

#include "common/plist/plistBytes.h"

namespace {

// Turns the suite's loose property-list text into XML that a strict reader accepts, and translates
// the reader's text back. The constructor decodes the bytes and walks them once, copying markup,
// repairing end tags, escaping "&" and "<", and swapping characters XML cannot carry for
// private-use ones; the result goes to the reader. FileText undoes that swap with the same block_,
// so text taken from the reader must pass through it to match the file. StartTag leads from a
// start tag's number back to its place in the decoded source.
constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;

// A "<" before anything else, apart from "/", "!" and "?", is plain text: "a < b" becomes "a &lt;
// b".
bool nameStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char(':');
}

// Undecodable bytes arrive as lone low surrogates, 0xDC00 plus the byte: byte E9 is U+DCE9.
bool isStrayByte(char16_t c) {
    return c >= 0xDC80 && c <= 0xDCFF;
}

// Control characters XML has no place for (NUL stays: no property list holds one).
bool isControl(char16_t c) {
    return c > 0 && c < 32 && c != u'\t' && c != u'\n' && c != u'\r';
}

// Text directly inside these elements is layout between tags and not a value.
bool isContainer(const QString &name) {
    return name.compare(QLatin1String("dict"), CI) == 0 || name.compare(QLatin1String("array"), CI) == 0 ||
           name.compare(QLatin1String("plist"), CI) == 0;
}

// The end of the markup that starts at `from` ("<" ... ">", quoted ">" skipped; for a document
// type declaration, from "<!" with its internal subset in brackets): the index after it, or -1
// when it has none.
qsizetype markupEnd(const QString &s, qsizetype from, bool declaration) {
    int depth = 0;
    QChar quote;
    // Starts behind the opening characters. In a declaration, a ">" within brackets belongs to an
    // inner declaration and does not end the outer one.
    for (qsizetype i = from + (declaration ? 2 : 1); i < s.size(); ++i) {
        const QChar c = s[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (declaration && c == QLatin1Char('[')) {
            ++depth;
        } else if (declaration && c == QLatin1Char(']')) {
            // Held at 0, since a stray "]" would otherwise push the depth below zero and no ">"
            // would count as the end.
            depth = qMax(0, depth - 1);
        } else if (c == QLatin1Char('>') && depth == 0) {
            return i + 1;
        }
    }
    // An unclosed quote or bracket also ends here, as it hides each later ">".
    return -1;
}

// A block of 256 private-use code points that the text does not use.
char32_t freeBlock(const QString &s) {
    constexpr char32_t first = 0x100000;
    // The plane has 256 blocks of 256, and this is 255. The vector has one entry more, because a
    // character in the last block still needs a valid index.
    constexpr int blocks = 0xFFFF / 256; // the last one, which holds two non-characters, is never used
    // The block must be unused, or FileText could not tell a replacement from a character that was
    // really in the file. A text with U+100005 marks block 0, and the next free block starts at
    // U+100100.
    std::vector<bool> used(blocks + 1, false);
    for (qsizetype i = 0; i + 1 < s.size(); ++i)
        if (s[i].isHighSurrogate() && s[i + 1].isLowSurrogate()) {
            const char32_t cp = QChar::surrogateToUcs4(s[i], s[i + 1]);
            if (cp >= first)
                used[(cp - first) / 256] = true;
            ++i;
        }
    for (int b = 0; b < blocks; ++b)
        if (!used[b])
            return first + char32_t(b) * 256;
    return 0; // every block in use: stray bytes and control characters become U+FFFD
}

} // namespace

plistXmlInput::plistXmlInput(QByteArrayView bytes) : source_(plistBytes::Decode(bytes)) {
    const QString &s = source_;
    block_ = freeBlock(s);
    QString &out = xml_;
    out.reserve(s.size() + s.size() / 16);
    // Names are kept as the start tag spelled them, since end tags are written from this list.
    std::vector<QString> open; // elements open at this point, innermost last
    const auto copy = [&](qsizetype from, qsizetype to) { out += QStringView(s).mid(from, to - from); };
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s[i];
        const QStringView rest = QStringView(s).mid(i);
        if (c == QLatin1Char('<')) {
            qsizetype end = -1;
            if (rest.startsWith(QLatin1String("<!--"))) {
                // The search begins behind the opener, so the dashes of "<!-->" do not also count
                // as its end.
                const qsizetype e = s.indexOf(QLatin1String("-->"), i + 4);
                end = e < 0 ? -1 : e + 3;
            } else if (rest.startsWith(QLatin1String("<![CDATA["))) {
                const qsizetype e = s.indexOf(QLatin1String("]]>"), i + 9);
                end = e < 0 ? -1 : e + 3;
            } else if (rest.startsWith(QLatin1String("<?"))) {
                const qsizetype e = s.indexOf(QLatin1String("?>"), i + 2);
                end = e < 0 ? -1 : e + 2;
            } else if (rest.startsWith(QLatin1String("<!"))) {
                end = markupEnd(s, i, true);
            } else if (rest.startsWith(QLatin1String("</"))) {
                end = markupEnd(s, i, false);
                if (end > 0) {
                    // XML compares names with case, the suite does not: "<dict>" closed by "</Dict
                    // >" is written out as "</dict>".
                    const QString name = s.mid(i + 2, end - 1 - (i + 2)).trimmed();
                    if (!open.empty() && open.back().compare(name, CI) == 0) {
                        out += QLatin1String("</") + open.back() + QLatin1Char('>');
                        open.pop_back();
                    } else {
                        // With a string open inside a dict, "</dict>" matches the outer name and
                        // is copied, which makes the XML ill-formed on purpose.
                        for (const QString &o : open)
                            if (o.compare(name, CI) == 0) {
                                copy(i, end); // closes an outer element early: the reader refuses it
                                break;
                            }
                        // otherwise it closes nothing and is left out
                    }
                    i = end;
                    continue;
                }
            } else if (i + 1 < n && nameStart(s[i + 1])) {
                end = markupEnd(s, i, false);
                if (end > 0) {
                    // Offsets refer to the decoded source, not to the XML, whose length differs
                    // after escaping. Self-closing tags are recorded too.
                    starts_.push_back({i, end});
                    qsizetype e = i + 1;
                    // The name ends at a blank, a slash or the closing bracket, so attributes do
                    // not get into it.
                    while (e < end - 1 && s[e].unicode() > 32 && s[e] != QLatin1Char('/'))
                        ++e;
                    // A self-closing tag has no end tag; put on the stack, it would stay there and
                    // make the next end tag look misplaced.
                    const bool empty = s[end - 2] == QLatin1Char('/');
                    copy(i, end);
                    if (!empty)
                        open.push_back(s.mid(i + 1, e - i - 1));
                    i = end;
                    continue;
                }
            } else {
                out += QLatin1String("&lt;"); // a "<" that starts no markup is text
                ++i;
                continue;
            }
            if (end < 0) {
                copy(i, n); // cut off: the reader says so
                break;
            }
            copy(i, end);
            i = end;
            continue;
        }
        // Decides whether carriage returns and control characters are content to keep or layout.
        const bool inText = !open.empty() && !isContainer(open.back());
        if (c == QLatin1Char('&')) {
            // In values only "&lt;" and "&gt;" act as escapes, in any letter case. Every other "&"
            // is literal, so "&amp;" in the file reads back as those five characters. In a key
            // even "&lt;" stays literal.
            const bool inKey = inText && open.back().compare(QLatin1String("key"), CI) == 0;
            if (!inKey && rest.startsWith(QLatin1String("&lt;"), CI))
                out += QLatin1String("&lt;"), i += 4;
            else if (!inKey && rest.startsWith(QLatin1String("&gt;"), CI))
                out += QLatin1String("&gt;"), i += 4;
            else
                out += QLatin1String("&amp;"), ++i;
            continue;
        }
        if (c == QLatin1Char('\r') && inText) {
            out += QLatin1String("&#13;"); // XML would make it a line feed
        } else if (isControl(c.unicode()) && !inText) {
            // indentation
        } else if (isStrayByte(c.unicode()) || isControl(c.unicode())) {
            if (block_ == 0) {
                out += QChar(QChar::ReplacementCharacter);
            } else {
                // Control characters take offsets 1 to 31 and stray bytes 0x80 to 0xFF, so the two
                // never collide. With the block at U+100000, byte E9 becomes U+1000E9.
                const char32_t cp = block_ + (isControl(c.unicode()) ? c.unicode() : c.unicode() - 0xDC00);
                out += QChar(QChar::highSurrogate(cp));
                out += QChar(QChar::lowSurrogate(cp));
            }
        } else {
            out += c;
        }
        ++i;
    }
    reader.addData(xml_);
}

QString plistXmlInput::FileText(QStringView text) const {
    bool any = false;
    // The block lies above U+FFFF, so each replacement is a surrogate pair; text without a high
    // surrogate can be returned as it is.
    for (QChar c : text)
        if (c.isHighSurrogate()) {
            any = true;
            break;
        }
    if (!any || block_ == 0)
        return text.toString();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i + 1 < text.size() && text[i].isHighSurrogate() && text[i + 1].isLowSurrogate()) {
            const char32_t cp = QChar::surrogateToUcs4(text[i], text[i + 1]);
            // Reverses the constructor's mapping: offset 1 gives control character 1, offset E9
            // gives U+DCE9. Pairs outside the block are copied unchanged.
            if (cp >= block_ && cp < block_ + 256) {
                const char32_t at = cp - block_;
                out += QChar(char16_t(at < 0x80 ? at : 0xDC00 + at));
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Counts from 0 in document order. The pair holds the offset of "<" and the one after ">"; a
// number out of range gives -1 for both.
std::pair<qsizetype, qsizetype> plistXmlInput::StartTag(qsizetype n) const {
    if (n < 0 || n >= qsizetype(starts_.size()))
        return {-1, -1};
    return starts_[size_t(n)];
}
