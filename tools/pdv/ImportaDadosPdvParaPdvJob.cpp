/*
 * Copies one PDV database into another. Groups and products are copied with their keys, and only
 * those above the destination's highest key. Every source sale is then inserted with a key the
 * destination assigns, and its items and payments are re-pointed to that key. Both layouts are
 * checked before anything is written. Items and payments are read on two extra connections, and
 * each sale's children are fetched before the sale is inserted. The sale insert runs directly on
 * the destination, while the children go through the engine's writer, which is flushed before each
 * sale.
 */
#include "tools/pdv/ImportaDadosPdvParaPdvJob.h"

#include "tools/pdv/PdvDatabase.h"

#include "core/db/WallClock.h"

namespace {

// ID_GRUPO is among the inserted columns, so copied groups keep their source keys.
const QList<TypedColumn> &grupoColumns()
{
    static const QList<TypedColumn> c = typedColumns("DESCRICAO CANCELADO ID_GRUPO:i ID_IMPRESSORA:i");
    return c;
}

// ID_PRODUTO is among the inserted columns, so copied products keep their source keys.
const QList<TypedColumn> &produtoColumns()
{
    static const QList<TypedColumn> c = typedColumns(
        "NOME PRECO_COMPRA:n PRECO_VENDA:n ELIMINADO CODIGO ESTOQUE:n IMPRIME_COZINHA FRETE:n CUSTO_TOTAL:n "
        "PRECO_SUGERIDO:n MARKUP:n OUTRAS_DESPESAS:n PROMOCAO PERC_DESCONTO:n VALOR_PROMOCIONAL:n UNIDADE_MEDIDA "
        "BAIXA_NA_VENDA ID_GRUPO:i UNIDADE NOMECOMPLETO VENCIMENTO:i PRODBALANCA NCM DESCRICAO PISCOFINSCREDITO:n "
        "PISCOFINSDEBITO:n IPIENTRADA:n ICMSSAIDA:n REDUCAOICMS:n CST ALIQECF CSOSN ALIQCREDITO CFOP_ENTRADA_INTERNA "
        "CFOP_ENTRADA_EXTERNA CFOP_SAIDA_INTERNA CFOP_SAIDA_EXTERNA CSTPISCOFINSENTRADA CSTPISCOFINSSAIDA "
        "CODRECEITAPISCOFINS PCTTRIBUTOS:n MUNICIPAL:n ESTADUAL:n FEDERAL:n CEST ID_PRODUTO:i PRECO_VENDA1:n "
        "PRECO_VENDA2:n PRECO_VENDA3:n PRECO_VENDA4:n PRECO_VENDA5:n PRECO_VENDA6:n");
    return c;
}

// ID is absent here, so the sale insert leaves the key to the destination; pdvLayout adds ID back
// only for the layout check.
const QList<TypedColumn> &saidaColumns()
{
    static const QList<TypedColumn> c = typedColumns(
        "NUMERO:i TOTAL:n CANCELADO DATA:d ID_PESSOA:i ID_MESA:i ID_DELIVERY:i TROCO:n DESCONTO:n ID_USUARIO:i "
        "FINALIZADA NUMERO_MESA:i DATA_ABERTURA:d HORA_ABERTURA:t DATA_FECHAMENTO:d HORA_FECHAMENTO:t PGTO_ANT:n "
        "N_PESSOAS:i COUVERT:n ID_ATENDENTE:i NOME_ATENDENTE SERVICO:n TAXA_ENTREGA:n ID_ENTREGADOR:i "
        "NOME_ENTREGADOR TERMINAL USUARIO DATA_CAIXA:d ID_TELEVENDAS:i VALIDACAO ENVIADO DATA_CANCELAMENTO:d "
        "PROTOCOLO_CANCELAMENTO DT_HR_CONTIGENCIA:dt INUTILIZADO CODIGO_ERRO:i DESCRICAO_ERRO ERRO_VALIDACAO "
        "XML_SERVIDOR DUPLICIDADE IMPRESSO_PDV TIPO_SAIDA CHAVE_NFE PROTOCOLO_NFE RECIBO_NFE PENDENTE_RETORNO "
        "BASEICMS:n VALORICMS:n IMPRESSO_FINAL SERIE:i ID_SERVIDOR:i ID_ORCAMENTO:i ID_VENDEDOR:i "
        "HORA_CANCELAMENTO:t HORA:t ID_USUARIO_CANCELAMENTO:i");
    return c;
}

// ID_SAIDA is listed, but copyChildren replaces it with the destination's new sale key.
const QList<TypedColumn> &saidaProdutoColumns()
{
    static const QList<TypedColumn> c = typedColumns(
        "ID_SAIDA:i ID_PRODUTO:i ID_MESA:i ID_DELIVERY:i QTD:n PRECO:n TOTAL:n ORDEM:i CANCELADO CODIGO "
        "PRECO_COMPRA:n HORA:t NOME_PRODUTO DEVOLUCAO EXCLUIDO PERC_DESCONTO:n VALOR_DESCONTO:n ENVIADO "
        "MOTIVO_CANCELAMENTO ID_MECANICO:i TIPO_DESCONTO CSOSN IMPRESSO_FINAL ID_ESTOQUE:i MOVIMENTA_ESTOQUE "
        "HORA_CANCELAMENTO:t OBSPRODUTO ID_USUARIO_CANCELAMENTO:i CEST VALOR_APROX_TRIBUTOS:n VALOR_ICMS_SUBST:n "
        "BASE_ICMS_SUBST:n VALOR_ICMS:n ALIQ_ICMS:n BASE_CALC_ICMS:n CFOP CST NCM OUTROS:n FRETE:n SEGURO:n "
        "ID_ORCAMENTO:i");
    return c;
}

const QList<TypedColumn> &tpFinalizacaoColumns()
{
    static const QList<TypedColumn> c = typedColumns(
        "TIPO:i VALOR:n ID_MESA:i ID_DELIVERY:i ID_SAIDA:i HORA:t DATA:d TIPO_NOME CANCELADO "
        "ID_FORMA_PAGAMENTO:i DATA_CAIXA:d ENVIADO ID_CREDITO_CLIENTE:i");
    return c;
}

// The same list is checked on both databases. SAIDA must also have ID, because the sales are read
// and matched by it.
QList<TableColumns> pdvLayout()
{
    return {
        {QStringLiteral("GRUPO"), namesOf(grupoColumns())},
        {QStringLiteral("PRODUTOS"), namesOf(produtoColumns())},
        {QStringLiteral("SAIDA"), QStringList{QStringLiteral("ID")} + namesOf(saidaColumns())},
        {QStringLiteral("SAIDA_PRODUTO"), namesOf(saidaProdutoColumns())},
        {QStringLiteral("TP_FINALIZACAO"), namesOf(tpFinalizacaoColumns())},
    };
}

qint64 maxKey(const QSqlDatabase &db, const QString &sql)
{
    return scalarSql(db, sql).toLongLong(); // an empty table gives NULL: 0
}

// Copies the rows whose key is above the destination's highest key, keys unchanged.
qint64 copyNewerRows(PassEngine &engine, const QString &table, const QString &key, const QString &caption,
                     const QList<TypedColumn> &columns)
{
    // Only the two maxima are compared. With a source max of 120 and a destination max of 100,
    // rows 101 to 120 are copied. A source max of 90 copies nothing, returns 0 and leaves the
    // sequence as it is.
    const qint64 origem = maxKey(engine.sourceDb(), QStringLiteral("SELECT MAX(%1) ULTIMOIDORIGEM FROM %2").arg(key, table));
    const qint64 destino = engine.targetScalar(QStringLiteral("SELECT MAX(%1) ULTIMOIDDESTINO FROM %2").arg(key, table)).toLongLong();
    if (origem <= destino) return 0;
    EntityPass pass;
    pass.caption = caption;
    // The placeholder is named after the key column, for example ":ID_GRUPO", and is bound to the
    // destination's max.
    pass.sourceSql = QStringLiteral("SELECT * FROM %1 WHERE %2 > :%2 ORDER BY %2").arg(table, key);
    pass.sourceParams = {{key, destino}};
    const QString insert = insertSql(table, columns);
    pass.write = [&](const SourceRow &row, RowWriter &w) { w.exec(insert, typedParams(row, columns)); };
    const qint64 n = engine.run(pass);
    // The keys are inserted unchanged, so the destination sequence is advanced after the copy.
    advanceSequence(engine.targetDb(), table, key);
    return n;
}

} // namespace

PdvTransferResult transferePdvParaPdv(const QSqlDatabase &origem, const QSqlDatabase &destino,
                                      const PdvTransferProgress &progress)
{
    requireLayout(origem, QStringLiteral("de Origem"), pdvLayout());
    requireLayout(destino, QStringLiteral("de Destino"), pdvLayout());

    PdvTransferResult result;
    // The three child-table column lists are worked out once against the destination and reused
    // for every sale.
    const QList<TypedColumn> saidaCols = boundByTarget(saidaColumns(), destino, QStringLiteral("SAIDA"), origem);
    const QList<TypedColumn> itemCols = boundByTarget(saidaProdutoColumns(), destino, QStringLiteral("SAIDA_PRODUTO"), origem);
    const QList<TypedColumn> paymentCols = boundByTarget(tpFinalizacaoColumns(), destino, QStringLiteral("TP_FINALIZACAO"), origem);

    // The engine reports to the main bar; the items and payments bars are driven by copyChildren.
    PassEngine engine(origem, destino, progress.main);
    result.groups = copyNewerRows(engine, QStringLiteral("GRUPO"), QStringLiteral("ID_GRUPO"), QStringLiteral("Grupo"),
                                  grupoColumns());
    result.products = copyNewerRows(engine, QStringLiteral("PRODUTOS"), QStringLiteral("ID_PRODUTO"),
                                    QStringLiteral("Produtos"), produtoColumns());

    // Items and payments are read beside the sales, each in one query ordered by sale, on
    // connections of their own while the sales stream on the first.
    ExtraConnection itemsCon(origem, QStringLiteral("pdvItens"));
    ExtraConnection paymentsCon(origem, QStringLiteral("pdvPagamentos"));
    // Timestamps are read as their wall-clock text, so that none passes through the
    // machine's local time.
    ChildRows items(itemsCon.database(),
                    QStringLiteral("SELECT %1 FROM SAIDA_PRODUTO ORDER BY ID_SAIDA, ORDEM")
                        .arg(wallClockSelectList(origem, QStringLiteral("SAIDA_PRODUTO"))),
                    QStringLiteral("ID_SAIDA"));
    ChildRows payments(paymentsCon.database(),
                       QStringLiteral("SELECT %1 FROM TP_FINALIZACAO ORDER BY ID_SAIDA")
                           .arg(wallClockSelectList(origem, QStringLiteral("TP_FINALIZACAO"))),
                       QStringLiteral("ID_SAIDA"));

    // RETURNING ID lets each sale insert hand back the key the destination gave it.
    PreparedSql saleInsert(destino, insertSql(QStringLiteral("SAIDA"), saidaCols) + QStringLiteral(" RETURNING ID"));
    // Read in one piece, so the connection is idle again for the pipelined writer.
    saleInsert.query().setForwardOnly(false);
    const QString itemInsert = insertSql(QStringLiteral("SAIDA_PRODUTO"), itemCols);
    const QString paymentInsert = insertSql(QStringLiteral("TP_FINALIZACAO"), paymentCols);

    // Sets the bar's maximum to the number of rows and advances it one step per row, so a sale
    // with 3 items takes the bar to 3/3. Each row's ID_SAIDA is replaced with the new sale key.
    auto copyChildren = [](const QList<QSqlRecord> &rows, const QString &insert, const QList<TypedColumn> &columns,
                           const QVariant &saleId, Progress &bar, RowWriter &w) {
        if (rows.isEmpty()) return; // the bar keeps what it showed
        bar.setMaximum(rows.size());
        qint64 n = 0;
        for (const QSqlRecord &rec : rows) {
            Params p = typedParams(SourceRow(rec), columns);
            p.insert(QStringLiteral("ID_SAIDA"), saleId);
            w.exec(insert, p);
            bar.setPosition(++n);
        }
    };

    // There is no key filter and no existing-key check here: every source sale is inserted, in ID
    // order. This matches the child queries, which are ordered by ID_SAIDA.
    EntityPass sales;
    sales.caption = QStringLiteral("Saída");
    sales.sourceSql = QStringLiteral("SELECT %1 FROM SAIDA ORDER BY ID").arg(wallClockSelectList(origem, QStringLiteral("SAIDA")));
    sales.write = [&](const SourceRow &row, RowWriter &w) {
        // The sale's items and payments are read before the sale is written: a source
        // lost while they are read ends the run before the sale, never after it.
        const qint64 sourceId = row.integer(QStringLiteral("ID"));
        const QList<QSqlRecord> saleItems = items.of(sourceId);
        const QList<QSqlRecord> salePayments = payments.of(sourceId);
        // The new key comes back from the insert itself, so the items can never attach
        // to a sale another client inserted meanwhile.
        engine.writer().flush();
        QSqlQuery &q = saleInsert.exec(typedParams(row, saidaCols));
        const QVariant saleId = q.next() ? q.value(0) : QVariant();
        // If the insert returns no row or a NULL key, the run stops before any child of this sale
        // is written.
        if (saleId.isNull()) throw DbError(QStringLiteral("A venda inserida não devolveu o seu ID"));
        copyChildren(saleItems, itemInsert, itemCols, saleId, progress.items, w);
        copyChildren(salePayments, paymentInsert, paymentCols, saleId, progress.payments, w);
        // The totals are the child rows read for this sale, added once they have been passed to
        // the writer.
        result.items += saleItems.size();
        result.payments += salePayments.size();
    };
    result.sales = engine.run(sales);
    return result;
}

// Same transfer with all three progress targets set to noProgress().
PdvTransferResult transferePdvParaPdv(const QSqlDatabase &origem, const QSqlDatabase &destino)
{
    return transferePdvParaPdv(origem, destino, {noProgress(), noProgress(), noProgress()});
}
