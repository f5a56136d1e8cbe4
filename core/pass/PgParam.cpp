#include "core/pass/PgParam.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

PgParam pgParam(const QVariant &v)
{
    PgParam out;
    if (!v.isValid() || v.isNull()) return out;
    switch (v.typeId()) {
    case QMetaType::QString: {
        const QString s = v.toString();
        if (s.isNull()) return out;
        out.bytes = s.toUtf8();
        break;
    }
    case QMetaType::Bool: out.bytes = v.toBool() ? "true" : "false"; break;
    case QMetaType::Double:
    case QMetaType::Float:
        out.bytes = QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
        break;
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (!d.isValid()) return out;
        out.bytes = d.toString(Qt::ISODate).toLatin1();
        break;
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        if (!t.isValid()) return out;
        out.bytes = t.toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
        break;
    }
    case QMetaType::QDateTime: {
        const QDateTime t = v.toDateTime();
        if (!t.isValid()) return out;
        out.bytes = t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
        break;
    }
    case QMetaType::QByteArray:
        out.bytes = v.toByteArray();
        out.binary = true;
        break;
    default:
        out.bytes = v.toString().toUtf8();
        break;
    }
    out.isNull = false;
    return out;
}
