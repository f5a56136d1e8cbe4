/*
 * Builds the statements and values of a payment-form conversion pass. kColunas fixes the insert's
 * column order, and formaPagamentoInsertSql turns it into a named-parameter INSERT.
 * formaPagamentoParams fills one row's values. formaPagamentoPass combines these with the clearing
 * statements into an EntityPass whose write callback runs once per source row.
 */
#include "converters/FormaPagamento.h"

#include "core/pass/ColumnSets.h"

namespace {

// Insert column order. Each name here needs a matching key in formaPagamentoParams, which sets all
// 29 of them.
const QStringList kColunas = {
    QStringLiteral("ID"),
    QStringLiteral("NOME"),
    QStringLiteral("TIPO"),
    QStringLiteral("ELIMINADO"),
    QStringLiteral("GERA_CONTAS_RECEBER"),
    QStringLiteral("DESCONTO"),
    QStringLiteral("TIPO_DATA_FIXA"),
    QStringLiteral("DIA_SEMANA"),
    QStringLiteral("QUINZENA"),
    QStringLiteral("DIA_FIXO"),
    QStringLiteral("LANCA_QTD_PARC_VALOR_PARC"),
    QStringLiteral("VISIVEL_VENDA"),
    QStringLiteral("VISIVEL_FINANCEIRO"),
    QStringLiteral("VISIVEL_NFE"),
    QStringLiteral("VISIVEL_TAB_1"),
    QStringLiteral("VISIVEL_TAB_2"),
    QStringLiteral("VISIVEL_TAB_3"),
    QStringLiteral("VISIVEL_TAB_4"),
    QStringLiteral("VISIVEL_TAB_5"),
    QStringLiteral("VISIVEL_TAB_6"),
    QStringLiteral("PERMITE_ALTERAR_DATA"),
    QStringLiteral("CNPJ_CREDENCIADORA"),
    QStringLiteral("TEF"),
    QStringLiteral("TIPO_TRANSACAO"),
    QStringLiteral("PERMITE_PARCELAMENTO"),
    QStringLiteral("QTD_PARCELAS"),
    QStringLiteral("TIPO_PARCELA"),
    QStringLiteral("TIPO_CREDITO"),
    QStringLiteral("DESCONTO_FIXO"),
};

} // namespace

const QStringList &esvaziarFormasPagamento()
{
    // Built on the first call; every caller gets the same list.
    static const QStringList sql = {QStringLiteral("DELETE FROM FORMA_PAGAMENTO_DETALHE"), QStringLiteral("DELETE FROM FORMA_PAGAMENTO")};
    return sql;
}

QString formaPagamentoInsertSql()
{
    QStringList params;
    // Each column becomes a parameter of the same name, so ID gives :ID and the VALUES list lines
    // up with the column list position by position.
    for (const QString &c : kColunas) params << QLatin1Char(':') + c;
    return QStringLiteral("INSERT INTO FORMA_PAGAMENTO (%1) VALUES (%2)").arg(kColunas.join(QLatin1Char(',')), params.join(QLatin1Char(',')));
}

Params formaPagamentoParams(qint64 id, const QString &nome)
{
    // Only ID and NOME come from the caller. The rest are fixed: flags as the texts S or N, and
    // codes, counts and amounts as small constants or zero.
    Params p = {
        {QStringLiteral("ID"), id},
        {QStringLiteral("NOME"), nome},
        {QStringLiteral("TIPO"), 1},
        {QStringLiteral("DESCONTO"), 0.0},
        {QStringLiteral("TIPO_DATA_FIXA"), 1},
        {QStringLiteral("DIA_SEMANA"), 2},
        {QStringLiteral("QUINZENA"), 1},
        {QStringLiteral("DIA_FIXO"), 1},
        {QStringLiteral("CNPJ_CREDENCIADORA"), emptyText()},
        {QStringLiteral("TIPO_TRANSACAO"), 0},
        {QStringLiteral("QTD_PARCELAS"), 0},
        {QStringLiteral("TIPO_PARCELA"), 0},
        {QStringLiteral("TIPO_CREDITO"), 0},
        {QStringLiteral("DESCONTO_FIXO"), 0.0},
    };
    for (const char *c : {"ELIMINADO", "GERA_CONTAS_RECEBER", "LANCA_QTD_PARC_VALOR_PARC", "PERMITE_ALTERAR_DATA", "TEF",
                          "PERMITE_PARCELAMENTO"})
        p.insert(QLatin1String(c), QStringLiteral("N"));
    for (const char *c : {"VISIVEL_VENDA", "VISIVEL_FINANCEIRO", "VISIVEL_NFE", "VISIVEL_TAB_1", "VISIVEL_TAB_2",
                          "VISIVEL_TAB_3", "VISIVEL_TAB_4", "VISIVEL_TAB_5", "VISIVEL_TAB_6"})
        p.insert(QLatin1String(c), QStringLiteral("S"));
    return p;
}

EntityPass formaPagamentoPass(const QString &sourceSql, const QString &idColumn, const QString &nameColumn)
{
    EntityPass p;
    p.caption = QStringLiteral("FORMA_PAGAMENTO");
    p.sourceSql = sourceSql;
    p.clearing = esvaziarFormasPagamento();
    // The SQL is built once per pass and captured by value, so each row only binds new parameters.
    const QString sql = formaPagamentoInsertSql();
    p.write = [sql, idColumn, nameColumn](const SourceRow &r, RowWriter &w) {
        w.exec(sql, formaPagamentoParams(r.integer(idColumn), r.text(nameColumn)));
    };
    return p;
}
