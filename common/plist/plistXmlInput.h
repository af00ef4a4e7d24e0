// The text of a property-list file made ready for QXmlStreamReader.
//
// The files the suite writes are XML but for a few points of their own, which are made XML
// here so that a well-kept reader does the rest: a bare "&" stands for itself and only "&lt;"
// and "&gt;" (in any letter case) are references, so every other "&" becomes "&amp;" (in a key
// all of them: keys are stored as written); a "<" that starts no markup is text; a closing tag
// may differ from its opening tag in letter case; a closing tag that closes nothing is left out;
// carriage returns inside a text are kept as they are; bytes that are not UTF-8 are kept (see
// plistBytes), and so are control characters in a text (between elements they are
// indentation). Comments, processing instructions, CDATA and the document type pass unchanged.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QXmlStreamReader>

#include <utility>
#include <vector>

class plistXmlInput {
public:
    explicit plistXmlInput(QByteArrayView bytes);
    plistXmlInput(const plistXmlInput &) = delete;
    plistXmlInput &operator=(const plistXmlInput &) = delete;

    QXmlStreamReader reader;

    // A text the reader gave, in the file's characters again (bytes that are not UTF-8 included).
    QString FileText(QStringView text) const;
    // The file's characters.
    const QString &Source() const { return source_; }
    // Where the n-th start tag of the file stands in Source(): [begin, end); (-1, -1) past the last.
    std::pair<qsizetype, qsizetype> StartTag(qsizetype n) const;

private:
    QString source_;
    QString xml_;
    std::vector<std::pair<qsizetype, qsizetype>> starts_;
    // A control character c stands as block_ + c in xml_, a stray byte b >= 0x80 as block_ + b.
    char32_t block_ = 0;
};
