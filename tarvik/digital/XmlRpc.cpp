#include "tarvik/digital/XmlRpc.h"

#include "framework/core/PeerText.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace tarvik::digital::xmlrpc {

namespace {

void WriteValue(QXmlStreamWriter &w, const QVariant &v) {
    w.writeStartElement("value");
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        w.writeTextElement("i4", QString::number(v.toLongLong()));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        w.writeTextElement("double", QString::number(v.toDouble(), 'f', 6));
        break;
    case QMetaType::Bool:
        w.writeTextElement("boolean", v.toBool() ? "1" : "0");
        break;
    case QMetaType::QByteArray:
        w.writeTextElement("base64", QString::fromLatin1(v.toByteArray().toBase64()));
        break;
    default:
        w.writeTextElement("string", v.toString());
        break;
    }
    w.writeEndElement();
}

// Skips the element the reader stands on (its start read) to its end; false when the text
// ends first or elements nest more than kMaxDepth deep inside it (tooDeep set).
bool Skip(QXmlStreamReader &r, bool &tooDeep) {
    int open = 1;
    while (open > 0 && !r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::StartElement && ++open > kMaxDepth) {
            tooDeep = true;
            return false;
        }
        if (t == QXmlStreamReader::EndElement)
            --open;
    }
    return open == 0 && !r.hasError();
}

bool ReadValue(QXmlStreamReader &r, QVariant &out, int depth, bool &tooDeep);

// Reads the children of the element the reader stands on to its end: each <value> (`each`
// gets it) at `depth`, any other element skipped.
template <typename Each>
bool ReadValues(QXmlStreamReader &r, const char *name, int depth, bool &tooDeep, Each each) {
    while (r.readNextStartElement()) {
        if (r.name() == QLatin1String(name)) {
            QVariant item;
            if (!ReadValue(r, item, depth, tooDeep))
                return false;
            each(item);
        } else if (!Skip(r, tooDeep)) {
            return false;
        }
    }
    return !r.hasError();
}

// Reads the <value> the reader stands on (its start element read) up to its end;
// `depth` counts the values it lies in, in arrays and structs alike.
bool ReadValue(QXmlStreamReader &r, QVariant &out, int depth, bool &tooDeep) {
    out = QString();
    if (depth > kMaxDepth) {
        tooDeep = true;
        return false;
    }
    bool typed = false;
    QString bare;
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::Characters) {
            bare += r.text();
        } else if (t == QXmlStreamReader::StartElement) {
            typed = true;
            const QString name = r.name().toString();
            if (name == "array") {
                QVariantList list;
                while (r.readNextStartElement()) {
                    const bool data = r.name() == QLatin1String("data");
                    if (data &&
                        !ReadValues(r, "value", depth + 1, tooDeep, [&list](QVariant &v) { list << v; }))
                        return false;
                    if (!data && !Skip(r, tooDeep))
                        return false;
                }
                if (r.hasError())
                    return false;
                out = list;
            } else if (name == "struct") {
                // Members are read for their nesting only: no answer used here is a struct.
                while (r.readNextStartElement()) {
                    const bool member = r.name() == QLatin1String("member");
                    if (member && !ReadValues(r, "value", depth + 1, tooDeep, [](QVariant &) {}))
                        return false;
                    if (!member && !Skip(r, tooDeep))
                        return false;
                }
                if (r.hasError())
                    return false;
                out = QVariant();
            } else {
                const QString text = r.readElementText();
                if (r.hasError())
                    return false;
                if (name == "i4" || name == "int" || name == "i8")
                    out = text.trimmed().toLongLong();
                else if (name == "double")
                    out = text.trimmed().toDouble();
                else if (name == "boolean")
                    out = text.trimmed() == "1" || text.trimmed().compare("true", Qt::CaseInsensitive) == 0;
                else if (name == "base64")
                    out = QByteArray::fromBase64(text.toLatin1());
                else
                    out = text;
            }
        } else if (t == QXmlStreamReader::EndElement) {
            if (r.name() == QLatin1String("value")) {
                if (!typed)
                    out = bare;
                return true;
            }
        }
    }
    return false;
}

} // namespace

QByteArray Call(const QString &method, const QVariantList &params) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeStartElement("methodCall");
    w.writeTextElement("methodName", method);
    w.writeStartElement("params");
    for (const QVariant &p : params) {
        w.writeStartElement("param");
        WriteValue(w, p);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

Response Parse(const QByteArray &body) {
    Response res;
    if (body.size() > kMaxReplyBytes) {
        res.error = QStringLiteral("reply too long");
        res.overLimit = true;
        return res;
    }
    QXmlStreamReader r(body);
    if (!r.readNextStartElement() || r.name() != QLatin1String("methodResponse")) {
        res.error = QStringLiteral("not an XML-RPC response");
        return res;
    }
    // The first value: methodResponse > params > param > value, or methodResponse > fault > value.
    bool found = false, fault = false, tooDeep = false;
    QVariant value;
    const auto first = [&](QVariant &v) {
        if (!found)
            value = v;
        found = true;
    };
    bool read = true;
    while (read && !found && r.readNextStartElement()) {
        if (r.name() == QLatin1String("params")) {
            while (read && !found && r.readNextStartElement()) {
                if (r.name() == QLatin1String("param"))
                    read = ReadValues(r, "value", 1, tooDeep, first);
                else if (r.name() == QLatin1String("value"))
                    found = read = ReadValue(r, value, 1, tooDeep);
                else
                    read = Skip(r, tooDeep);
            }
        } else if (r.name() == QLatin1String("fault")) {
            fault = true;
            read = ReadValues(r, "value", 1, tooDeep, first);
        } else {
            read = Skip(r, tooDeep);
        }
    }
    if (tooDeep) {
        res.error = QStringLiteral("values nested too deep");
        res.overLimit = res.tooDeep = true;
    } else if (!read) {
        res.error = QStringLiteral("malformed value");
    } else if (found && fault) {
        res.fault = true;
        res.error = QStringLiteral("fault");
    } else if (found) {
        res.ok = true;
        res.value = value;
    } else {
        res.error = r.hasError() ? r.errorString() : QStringLiteral("response without a value");
    }
    return res;
}

QByteArray HttpRequest(const QString &host, int port, const QByteArray &call) {
    return "POST /RPC2 HTTP/1.0\r\nHost: " + host.toLatin1() + ':' + QByteArray::number(port) +
           "\r\nUser-Agent: tarvik\r\nContent-Type: text/xml\r\nContent-Length: " +
           QByteArray::number(call.size()) + "\r\n\r\n" + call;
}

HttpReply ReadHttp(const QByteArray &data, bool closed) {
    HttpReply out;
    const qsizetype headerEnd = data.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        if (data.size() > kMaxHeaderBytes)
            out.state = HttpReply::TooLong;
        else if (closed)
            out.state = HttpReply::Malformed;
        return out;
    }
    if (headerEnd > kMaxHeaderBytes) {
        out.state = HttpReply::TooLong;
        return out;
    }
    const QList<QByteArray> lines = data.left(headerEnd).split('\n');
    const QList<QByteArray> status = lines.first().trimmed().split(' ');
    bool numeric = false;
    out.status = status.size() >= 2 ? status.at(1).toInt(&numeric) : 0;
    if (!status.first().startsWith("HTTP/") || !numeric) {
        out.state = HttpReply::Malformed;
        return out;
    }
    qint64 length = -1;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            bool ok = false;
            length = value.toLongLong(&ok);
            if (!ok || length < 0) {
                out.state = HttpReply::Malformed;
                return out;
            }
        } else if (name == "transfer-encoding" && value.toLower() != "identity") {
            out.state = HttpReply::Malformed; // chunked replies are not expected from the modem
            return out;
        }
    }
    const qsizetype bodyStart = headerEnd + 4;
    const qsizetype have = data.size() - bodyStart;
    if (length > kMaxReplyBytes || (length < 0 && have > kMaxReplyBytes)) {
        out.state = HttpReply::TooLong;
        return out;
    }
    if (length >= 0 && have >= length) {
        out.state = HttpReply::Done;
        out.body = data.mid(bodyStart, length);
    } else if (closed) {
        out.state = length < 0 ? HttpReply::Done : HttpReply::Malformed;
        if (length < 0)
            out.body = data.mid(bodyStart);
    }
    return out;
}

QString Text(const QVariant &value) {
    switch (value.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        QString text;
        fw::DecodePeerText(bytes.constData(), bytes.size(), true, text);
        return text;
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', 12);
    case QMetaType::QVariantList:
        return {};
    default:
        return value.toString();
    }
}

} // namespace tarvik::digital::xmlrpc
