/*
 * Repairs delivery NFC-e sales that have no rows in a child table by copying the rows of the
 * matching plain sale. It works in three steps. First, one statement types untyped delivery sales
 * as plain sales. Next, it collects the NFC-e sales of series 20 that have no child rows, each
 * paired with its delivery's single uncancelled plain sale. Last, for each pair it runs one INSERT
 * … SELECT in its own transaction. The copy's column list comes from the catalogue, so `colunas`
 * must succeed before any copy is built.
 */
#include "tools/repair/CorrigirSpTpZorJob.h"

#include "core/db/Connection.h"
#include "core/db/Sql.h"
#include "tools/repair/RepairInput.h"

#include <QSqlQuery>

#include <utility>
#include <vector>

namespace {

struct Tabela
{
    QString nome; // as the catalogue names it (lower case)
    QString sequencia;
    QString tipar; // the typing statement
};

// Itens targets saida_produto and also sets serie '999' on the typed sales; any other value
// targets tp_finalizacao. Each typing text ends in a space, so a WHERE clause can be appended
// straight to it.
Tabela tabela(FilhoVenda filho)
{
    if (filho == FilhoVenda::Itens)
        return {QStringLiteral("saida_produto"), QStringLiteral("saida_produto_id_seq"),
                QStringLiteral("Update saida set tipo_saida = 'VNDA',serie='999' ")};
    return {QStringLiteral("tp_finalizacao"), QStringLiteral("tp_finalizacao_id_seq"),
            QStringLiteral("Update saida set tipo_saida = 'VNDA' ")};
}

// The columns of the child table in their own order, as the catalogue of the
// connection's schema names them.
QStringList colunas(const QSqlDatabase &db, const QString &tabela)
{
    QStringList out;
    // Reads only the connection's current_schema(), and returns an empty list when the table is
    // not there.
    QSqlQuery q = execSql(db,
                          QStringLiteral("select column_name from information_schema.columns "
                                         "where table_schema = current_schema() and table_name = :TABELA "
                                         "order by ordinal_position"),
                          {{QStringLiteral("TABELA"), tabela}});
    while (q.next()) out << q.value(0).toString();
    return out;
}

} // namespace

CorrigirSpTpResult corrigirSpTp(const QSqlDatabase &db, FilhoVenda filho, Progress &progress, const QDate &desde)
{
    const Tabela t = tabela(filho);
    requireOpen(db);
    requireColumns(db, QStringLiteral("saida"),
                   {QStringLiteral("id"), QStringLiteral("tipo_saida"), QStringLiteral("serie"), QStringLiteral("id_delivery"),
                    QStringLiteral("chave_nfe"), QStringLiteral("data"), QStringLiteral("cancelado")});
    requireColumns(db, t.nome, {QStringLiteral("id"), QStringLiteral("id_saida")});
    requireSequence(db, t.sequencia);
    const QStringList cols = colunas(db, t.nome);
    // The copy statement is built from this list alone, so the list itself must hold id and
    // id_saida; an empty list also stops the run here, before anything is written.
    if (!cols.contains(QStringLiteral("id")) || !cols.contains(QStringLiteral("id_saida")))
        throw DbError(QStringLiteral("Tabela %1 sem as colunas id e id_saida no esquema do banco").arg(t.nome));

    CorrigirSpTpResult r;
    // QSqlDatabase copies are handles to the same connection, so every statement below runs on
    // db's connection.
    QSqlDatabase con = db;

    // 1. The untyped delivery sales become plain sales.
    {
        QSqlQuery q = execSql(con,
                              t.tipar + QStringLiteral("where tipo_saida is null and id_delivery > 0 "
                                                       "and (chave_nfe is null or chave_nfe = '') and data >= :data"),
                              {{QStringLiteral("data"), desde}});
        // Only sales dated from desde on are typed, and only those with no NF-e key.
        r.tipadas = q.numRowsAffected();
    }

    // 2. The NFC-e sales without rows, each with the one plain sale of its delivery
    //    (0 when there is none or more than one).
    std::vector<std::pair<qint64, qint64>> vendas; // NFC-e sale, plain sale
    {
        const QString filhoTabela = quoteIdentifier(t.nome);
        QSqlQuery q = execSql(
            con, QStringLiteral("select s.id, s.id_delivery, "
                                "(select case when count(*) = 1 then min(v.id) else 0 end from saida v "
                                "  where v.id_delivery = s.id_delivery and v.tipo_saida = 'VNDA' and v.cancelado = 'N') "
                                "from saida s "
                                "where s.tipo_saida = 'NFCE' and s.serie = '20' and s.cancelado = 'N' "
                                "and not exists (select 1 from %1 f where f.id_saida = s.id) "
                                "order by s.id")
                     .arg(filhoTabela));
        while (q.next()) {
            const qint64 delivery = q.value(1).toLongLong();
            // A sale with no delivery (0 or less) gets 0 as its plain sale even if the subquery
            // matched something. The subquery itself gives 0 when the delivery has no uncancelled
            // VNDA sale or has two or more.
            const qint64 origem = delivery > 0 ? q.value(2).toLongLong() : 0;
            vendas.emplace_back(q.value(0).toLongLong(), origem);
        }
    }
    r.semFilhos = qint64(vendas.size());
    // When nothing is found the progress is never touched and only tipadas is reported.
    if (vendas.empty()) return r;
    progress.setMaximum(r.semFilhos);

    // 3. The copy: every column named, quoted as the catalogue names it.
    QStringList destino, origem;
    for (const QString &c : cols) {
        destino << quoteIdentifier(c);
        if (c == QLatin1String("id")) origem << QStringLiteral("nextval(CAST(:SEQUENCIA AS regclass))");
        else if (c == QLatin1String("id_saida")) origem << QStringLiteral("CAST(:DESTINO AS INTEGER)");
        else origem << quoteIdentifier(c);
    }
    // Example: plain sale 500 has rows 10 and 11, and NFC-e sale 900 has none. The statement
    // inserts two rows with fresh ids taken in source id order and id_saida 900. Every other
    // column is copied as it is. The new rows point at 900, not 500, so they never feed the same
    // copy again.
    const QString copiar = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE id_saida = :ORIGEM ORDER BY id")
                               .arg(quoteIdentifier(t.nome), destino.join(QLatin1Char(',')), origem.join(QLatin1Char(',')));

    qint64 n = 0;
    for (const auto &[venda, plain] : vendas) {
        // Skipped pairs still advance the progress below, so the bar ends at semFilhos.
        if (plain <= 0) {
            ++r.ignoradas;
        } else {
            qint64 linhas = 0;
            inTransaction(con, [&] {
                QSqlQuery q = execSql(con, copiar,
                                      {{QStringLiteral("SEQUENCIA"), t.sequencia}, {QStringLiteral("DESTINO"), venda}, {QStringLiteral("ORIGEM"), plain}});
                linhas = q.numRowsAffected();
                // The query is finished inside the transaction, before it commits.
                q.finish();
            });
            r.linhas += linhas;
            // A plain sale without rows of its own leaves the NFC-e sale as it was.
            if (linhas > 0) ++r.corrigidas;
            else ++r.ignoradas;
        }
        progress.setPosition(++n);
    }
    return r;
}
