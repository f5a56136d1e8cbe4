#include "converters/FormaPagamento.h"

#include "core/pass/ColumnSets.h"

namespace {

using S = QString;

const QStringList kColunas = {
    S("ID"), S("NOME"), S("TIPO"), S("ELIMINADO"), S("GERA_CONTAS_RECEBER"), S("DESCONTO"), S("TIPO_DATA_FIXA"),
    S("DIA_SEMANA"), S("QUINZENA"), S("DIA_FIXO"), S("LANCA_QTD_PARC_VALOR_PARC"), S("VISIVEL_VENDA"),
    S("VISIVEL_FINANCEIRO"), S("VISIVEL_NFE"), S("VISIVEL_TAB_1"), S("VISIVEL_TAB_2"), S("VISIVEL_TAB_3"),
    S("VISIVEL_TAB_4"), S("VISIVEL_TAB_5"), S("VISIVEL_TAB_6"), S("PERMITE_ALTERAR_DATA"), S("CNPJ_CREDENCIADORA"),
    S("TEF"), S("TIPO_TRANSACAO"), S("PERMITE_PARCELAMENTO"), S("QTD_PARCELAS"), S("TIPO_PARCELA"), S("TIPO_CREDITO"),
    S("DESCONTO_FIXO"),
};

} // namespace

const QStringList &esvaziarFormasPagamento()
{
    static const QStringList sql = {S("DELETE FROM FORMA_PAGAMENTO_DETALHE"), S("DELETE FROM FORMA_PAGAMENTO")};
    return sql;
}

QString formaPagamentoInsertSql()
{
    QStringList params;
    for (const QString &c : kColunas) params << QLatin1Char(':') + c;
    return S("INSERT INTO FORMA_PAGAMENTO (%1) VALUES (%2)").arg(kColunas.join(QLatin1Char(',')), params.join(QLatin1Char(',')));
}

Params formaPagamentoParams(qint64 id, const QString &nome)
{
    Params p = {
        {S("ID"), id}, {S("NOME"), nome}, {S("TIPO"), 1}, {S("DESCONTO"), 0.0}, {S("TIPO_DATA_FIXA"), 1},
        {S("DIA_SEMANA"), 2}, {S("QUINZENA"), 1}, {S("DIA_FIXO"), 1}, {S("CNPJ_CREDENCIADORA"), emptyText()},
        {S("TIPO_TRANSACAO"), 0}, {S("QTD_PARCELAS"), 0}, {S("TIPO_PARCELA"), 0}, {S("TIPO_CREDITO"), 0},
        {S("DESCONTO_FIXO"), 0.0},
    };
    for (const char *c : {"ELIMINADO", "GERA_CONTAS_RECEBER", "LANCA_QTD_PARC_VALOR_PARC", "PERMITE_ALTERAR_DATA", "TEF",
                          "PERMITE_PARCELAMENTO"})
        p.insert(QLatin1String(c), S("N"));
    for (const char *c : {"VISIVEL_VENDA", "VISIVEL_FINANCEIRO", "VISIVEL_NFE", "VISIVEL_TAB_1", "VISIVEL_TAB_2",
                          "VISIVEL_TAB_3", "VISIVEL_TAB_4", "VISIVEL_TAB_5", "VISIVEL_TAB_6"})
        p.insert(QLatin1String(c), S("S"));
    return p;
}

EntityPass formaPagamentoPass(const QString &sourceSql, const QString &idColumn, const QString &nameColumn)
{
    EntityPass p;
    p.caption = QStringLiteral("FORMA_PAGAMENTO");
    p.sourceSql = sourceSql;
    p.clearing = esvaziarFormasPagamento();
    const QString sql = formaPagamentoInsertSql();
    p.write = [sql, idColumn, nameColumn](const SourceRow &r, RowWriter &w) {
        w.exec(sql, formaPagamentoParams(r.integer(idColumn), r.text(nameColumn)));
    };
    return p;
}
