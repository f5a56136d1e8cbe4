#pragma once
// Test workbooks (.xls through xlwt, .xlsx through openpyxl), written by the system's
// Python from rows of QVariants: QString and numbers as they are, a null QVariant as an
// empty cell, QDate as a date cell.
#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QVariant>
#include <stdexcept>

namespace ts {

struct SheetData
{
    QString name;
    QList<QVariantList> rows;
};

inline void writeWorkbook(const QString &path, const QList<SheetData> &sheets)
{
    QJsonArray js;
    for (const SheetData &s : sheets) {
        QJsonArray rows;
        for (const QVariantList &r : s.rows) {
            QJsonArray row;
            for (const QVariant &v : r) {
                if (!v.isValid() || v.isNull()) row.append(QJsonValue::Null);
                else if (v.typeId() == QMetaType::QDate)
                    row.append(QJsonObject{{QStringLiteral("date"), v.toDate().toString(Qt::ISODate)}});
                else if (v.typeId() == QMetaType::QString) row.append(v.toString());
                else row.append(v.toDouble());
            }
            rows.append(row);
        }
        js.append(QJsonObject{{QStringLiteral("name"), s.name}, {QStringLiteral("rows"), rows}});
    }
    const QJsonObject contents{{QStringLiteral("path"), path},
                               {QStringLiteral("format"), path.endsWith(QLatin1String(".xls")) ? QStringLiteral("xls")
                                                                                               : QStringLiteral("xlsx")},
                               {QStringLiteral("sheets"), js}};
    QProcess p;
    // The system's interpreter, where the Debian packages xlwt and openpyxl live.
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(WB_SOURCE_DIR "/tests/support/make_workbook.py")});
    if (!p.waitForStarted()) throw std::runtime_error("cannot start /usr/bin/python3");
    p.write(QJsonDocument(contents).toJson(QJsonDocument::Compact));
    p.closeWriteChannel();
    p.waitForFinished(120000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("writing the workbook failed: " + p.readAllStandardError().toStdString());
}

inline void writeWorkbook(const QString &path, const QString &sheetName, const QList<QVariantList> &rows)
{
    writeWorkbook(path, {SheetData{sheetName, rows}});
}

} // namespace ts
