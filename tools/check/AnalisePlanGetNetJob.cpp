/*
 * Checks a sheet of charges against the receivables in the control database and reports each row
 * with no match. lerPlanilha reads the Documento and Data de Vencimento columns, keeping only the
 * digits of each document and passing them through StrZero with width 14. analisar gathers the
 * distinct documents, recebiveis fetches the (document, due date) pairs of not-cancelled
 * receivables of not-cancelled people, and each row whose chave is not among them goes to listar,
 * with progress advanced once per row.
 */
#include "tools/check/AnalisePlanGetNetJob.h"

#include "core/db/Sql.h"
#include "core/sheet/Sheet.h"
#include "core/text/lib.h"

#include <QDateTime>
#include <QSet>

namespace AnalisePlanGetNet {

namespace {

// Sheet rows and database rows are compared only through this key: the document, a bar and the
// date in ISO form.
QString chave(const QString &documento, const QDate &d)
{
    return documento + QLatin1Char('|') + d.toString(Qt::ISODate);
}

// The (document, due date) pairs of the open receivables of the given documents, read in
// a few statements instead of one per sheet row.
QSet<QString> recebiveis(const QSqlDatabase &db, const QStringList &documentos)
{
    QSet<QString> achados;
    // Each statement binds at most 500 documents as named parameters numbered from CNPJ0 again in
    // every batch, so the IN list stays bounded.
    constexpr int kLote = 500;
    for (qsizetype i = 0; i < documentos.size(); i += kLote) {
        const QStringList lote = documentos.mid(i, kLote);
        QStringList nomes;
        Params params;
        for (qsizetype k = 0; k < lote.size(); ++k) {
            const QString n = QStringLiteral("CNPJ%1").arg(k);
            nomes << QLatin1Char(':') + n;
            params.insert(n, lote.at(k));
        }
        QSqlQuery q = execSql(db, QStringLiteral("SELECT P.CPF_CNPJ, CR.DT_VENCIMENTO FROM PESSOA P, CONTAS_RECEBER CR "
                                                 "WHERE P.ID=CR.ID_PESSOA AND P.CANCELADO='N' AND CR.CANCELADA='N' "
                                                 "AND P.CPF_CNPJ IN (")
                                      + nomes.join(QLatin1Char(',')) + QStringLiteral(")"),
                              params);
        while (q.next()) {
            const QString doc = q.value(0).toString().trimmed();
            const QVariant v = q.value(1);
            QDate d;
            if (v.typeId() == QMetaType::QDateTime) {
                // A due moment matches a due date only at midnight, as "=" with a date does.
                const QDateTime dt = v.toDateTime();
                if (dt.time() == QTime(0, 0)) d = dt.date();
            } else {
                d = v.toDate();
            }
            // A value that gives no valid date adds no key.
            if (d.isValid()) achados.insert(chave(doc, d));
        }
        q.finish();
    }
    return achados;
}

} // namespace

// Keeps only the digits 0 to 9, in order: "a1.2-3" gives "123", and text without digits gives an
// empty string.
QString GetStrNumber(const QString &texto)
{
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) r += c;
    return r;
}

QList<Cobranca> lerPlanilha(const QString &path, const QString &sheetName)
{
    const Sheet sh = Sheet::read(path, sheetName);
    const int cDoc = sh.requireColumn(QStringLiteral("Documento")), cVenc = sh.requireColumn(QStringLiteral("Data de Vencimento"));
    QList<Cobranca> linhas;
    linhas.reserve(sh.rowCount());
    for (int r = 0; r < sh.rowCount(); ++r)
        linhas << Cobranca{StrZero(GetStrNumber(sh.text(r, cDoc)), 14), sh.date(r, cVenc)};
    return linhas;
}

void analisar(const QString &path, const QString &sheetName, const QSqlDatabase &controle, Progress &progress,
              const std::function<void(const QString &)> &listar)
{
    const QList<Cobranca> linhas = lerPlanilha(path, sheetName);
    // An empty sheet returns before progress is set or the database is read.
    if (linhas.isEmpty()) return;
    progress.setMaximum(linhas.size());
    QStringList documentos;
    QSet<QString> vistos;
    // Duplicates are dropped in first-seen order, so each document is queried once.
    for (const Cobranca &c : linhas)
        if (!vistos.contains(c.documento)) {
            vistos.insert(c.documento);
            documentos << c.documento;
        }
    const QSet<QString> achados = recebiveis(controle, documentos);
    qint64 n = 0;
    for (const Cobranca &c : linhas) {
        // A document repeated in several unmatched rows is listed once per row.
        if (!achados.contains(chave(c.documento, c.vencimento))) listar(c.documento);
        progress.setPosition(++n);
    }
}

} // namespace AnalisePlanGetNet
