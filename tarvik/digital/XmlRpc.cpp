#include "tarvik/digital/XmlRpc.h"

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

// Reads the <value> the reader stands on (its start element read) up to its end.
bool ReadValue(QXmlStreamReader &r, QVariant &out) {
    out = QString();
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
                    if (r.name() == QLatin1String("data")) {
                        while (r.readNextStartElement()) {
                            if (r.name() != QLatin1String("value"))
                                return false;
                            QVariant item;
                            if (!ReadValue(r, item))
                                return false;
                            list << item;
                        }
                    } else {
                        r.skipCurrentElement();
                    }
                }
                out = list;
            } else if (name == "struct") {
                r.skipCurrentElement();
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
    QXmlStreamReader r(body);
    if (!r.readNextStartElement() || r.name() != QLatin1String("methodResponse")) {
        res.error = QStringLiteral("not an XML-RPC response");
        return res;
    }
    while (r.readNextStartElement()) {
        const bool fault = r.name() == QLatin1String("fault");
        if (r.name() == QLatin1String("params") || fault) {
            // Down to the first <value>.
            while (!r.atEnd()) {
                r.readNext();
                if (r.isStartElement() && r.name() == QLatin1String("value")) {
                    QVariant v;
                    if (!ReadValue(r, v)) {
                        res.error = QStringLiteral("malformed value");
                        return res;
                    }
                    if (fault) {
                        res.fault = true;
                        res.error = QStringLiteral("fault");
                        return res;
                    }
                    res.ok = true;
                    res.value = v;
                    return res;
                }
            }
        } else {
            r.skipCurrentElement();
        }
    }
    res.error = r.hasError() ? r.errorString() : QStringLiteral("response without a value");
    return res;
}

QString Text(const QVariant &value) {
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        return QString::fromLatin1(value.toByteArray());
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
