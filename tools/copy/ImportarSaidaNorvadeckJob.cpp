/*
 * Brings one database's sale items, payments and cancel flags into another, one sale at a time.
 * The layout is checked on both sides before anything is read, and the column lists are bound to
 * the destination's column types. The destination's current state is then loaded into three
 * in-memory maps, and the origin's sale ids are collected. Items and payments are streamed from
 * two extra origin connections, in the same ascending sale order as the loop. Each sale's writes
 * run in a transaction that is opened only when it is needed. After a commit the maps are updated,
 * and once every sale is done both sequences are advanced.
 */
#include "tools/copy/ImportarSaidaNorvadeckJob.h"

#include "core/db/Connection.h"
#include "core/db/Sql.h"
#include "core/db/WallClock.h"
#include "core/pass/Pass.h"
#include "core/pass/TypedColumns.h"
#include "tools/copy/CopyDatabase.h"

#include <QHash>
#include <QSet>
#include <QSqlError>

namespace {

// Item and payment columns in statement order; the marks say how each value is read
// (no mark text, i integer, n number, t time, d date). A time goes by its destination
// column: a timestamp column takes the whole date-time (see boundByTarget).
const QList<TypedColumn> &itemColumns()
{
    // The static list is parsed from the spec string only once, on the first call, and every later
    // call returns that same list.
    static const QList<TypedColumn> c = typedColumns(
        "id:i id_saida:i id_produto:i id_mesa:i id_delivery:i qtd:n preco:n total:n ordem:i cancelado codigo "
        "preco_compra:n hora:t nome_produto devolucao id_vendedor:i pct_comissao:n valor_comissao:n "
        "movimentado_negativo movimentado pct_icms_rel_fcp_uf_dest:n valor_base_calc_uf_dest:n "
        "aliq_interna_uf_dest:n aliq_interestadual:n pct_provisorio_partilha:n valor_icms_partilha_uf_dest:n "
        "valor_icms_partilha_uf_remetente:n valor_icms_fcp_uf_dest:n base_calc_ipi:n base_calc_cofins:n "
        "base_calc_pis:n reducao_icms:n mva:n aliq_pis:n valor_pis:n aliq_cofins:n valor_cofins:n "
        "aliq_icms_subst:n aliq_credito_sn:n codigo_ean unidade cst_ipi cod_enquadramento calculado_analise_produto "
        "cstpiscofinssaida id_mecanico:i motivo_cancelamento inf_adicional tipo_desconto impresso_final obsproduto "
        "trocado id_grafica:i id_orcamento:i id_televendas:i movimenta_estoque id_estoque:i id_os:i csosn cest "
        "outros:n frete:n seguro:n valor_aprox_tributos:n valor_ipi:n aliq_ipi:n valor_icms_subst:n "
        "base_icms_subst:n valor_icms:n aliq_icms:n base_calc_icms:n cfop cst ncm hora_cancelamento:t "
        "id_usuario_cancelamento:i excluido perc_desconto:n valor_desconto:n num_pedido num_item_pedido lote "
        "cstpiscofinssaida_disgest base_calc_pis_disgest:n aliq_pis_disgest:n valor_pis_disgest:n "
        "base_calc_cofins_disgest:n aliq_cofins_disgest:n valor_cofins_disgest:n base_calc_icms_disgest:n "
        "aliq_icms_disgest:n valor_icms_disgest:n csosn_disgest cest_disgest valor_aprox_tributos_disgest:n "
        "cfop_disgest cst_disgest ncm_disgest valor_icms_subst_disgest:n base_icms_subst_disgest:n outros_disgest:n "
        "frete_disgest:n seguro_disgest:n qtd_disgest:n preco_disgest:n total_disgest:n nome_produto_disgest "
        "total_tab_1:n total_tab_2:n total_tab_3:n total_tab_4:n total_tab_5:n total_tab_6:n id_atendente:i "
        "nome_atendente atacado");
    return c;
}

const QList<TypedColumn> &paymentColumns()
{
    static const QList<TypedColumn> c = typedColumns(
        "id:i tipo:i valor:n id_mesa:i id_delivery:i id_saida:i hora:t data:d tipo_nome cancelado "
        "id_forma_pagamento:i movimento_financeiro movimento_financeiro_cancelado controle msg_tef_cliente "
        "msg_tef_estabelecimento bandeira rede autorizacao cnpj_credenciadora id_conta_corrente:i "
        "tipo_integracao:i conta_criada dt_vencimento:d cria_contas_receber id_credito_cliente:i id_grafica:i "
        "id_aluguel:i id_os:i data_caixa:d permite_excluir troca id_reserva:i valor_antecipado:n");
    return c;
}

// The wb_grupo alias is the group key that ChildRows is given below. Sorting by it ascending
// matches the ascending order of grupos, so items and payments come out in the order the loop asks
// for their sales.
QString selectSql(const QSqlDatabase &db, const QString &table, const QList<TypedColumn> &columns)
{
    // Rows grouped by their sale (a row without one belongs to sale 0), in id order;
    // timestamps as their wall-clock text, never through the machine's local time.
    return QStringLiteral("SELECT COALESCE(id_saida, 0) AS wb_grupo, %1 FROM %2 ORDER BY 1, id")
        .arg(wallClockSelectList(db, table, namesOf(columns)), table);
}

// A NULL reads as 0, which matches COALESCE(..., 0) in the queries. As a result, a row with no
// sale and a sale numbered 0 fall into the same group.
qint64 intOf(const QVariant &v)
{
    return v.isNull() ? 0 : v.toLongLong();
}

} // namespace

SaidaNorvadeckResult importaSaidaNorvadeck(const QSqlDatabase &origem, const QSqlDatabase &destino, Progress &progress)
{
    QSqlDatabase alvo = destino; // transactions need a handle of its own
    // The same layout is required on both sides. From SAIDA only ID and CANCELADO are read or
    // written.
    const QList<TableColumns> layout = {{QStringLiteral("SAIDA"), {QStringLiteral("ID"), QStringLiteral("CANCELADO")}},
                                        {QStringLiteral("SAIDA_PRODUTO"), namesOf(itemColumns())},
                                        {QStringLiteral("TP_FINALIZACAO"), namesOf(paymentColumns())}};
    requireCopyLayout(origem, layout, destino, layout);
    // The bound lists, not the raw specs, feed both the SELECT and the INSERT. This keeps the
    // columns that are read and the columns that are written in the same order and of the same
    // kinds.
    const QList<TypedColumn> itemCols = boundByTarget(itemColumns(), destino, QStringLiteral("SAIDA_PRODUTO"), origem);
    const QList<TypedColumn> paymentCols = boundByTarget(paymentColumns(), destino, QStringLiteral("TP_FINALIZACAO"), origem);

    // What the destination holds, read once.
    QHash<qint64, QString> destCancelado;
    {
        // A NULL flag reads as an empty QString, so a NULL on one side and '' on the other compare
        // equal and cause no update.
        QSqlQuery q = execSql(destino, QStringLiteral("SELECT ID, CANCELADO FROM SAIDA"));
        forEachRecord(q, [&](const QSqlRecord &r) { destCancelado.insert(intOf(r.value(0)), r.value(1).toString()); });
    }
    QSet<qint64> destItens;
    {
        QSqlQuery q = execSql(destino, QStringLiteral("SELECT ID FROM SAIDA_PRODUTO"));
        forEachRecord(q, [&](const QSqlRecord &r) { destItens.insert(intOf(r.value(0))); });
    }
    // Maps each payment id to the id of the sale it belongs to, with NULL read as 0. This map is
    // how a payment is found under another sale.
    QHash<qint64, qint64> destPagamentoSaida;
    {
        QSqlQuery q = execSql(destino, QStringLiteral("SELECT ID, ID_SAIDA FROM TP_FINALIZACAO"));
        forEachRecord(q, [&](const QSqlRecord &r) { destPagamentoSaida.insert(intOf(r.value(0)), intOf(r.value(1))); });
    }

    // Every sale the origin names, by its headers, items or payments, in id order.
    QList<qint64> grupos;
    QHash<qint64, QString> origemCancelado;
    {
        QSqlQuery q = execSql(origem, QStringLiteral("SELECT ID, CANCELADO FROM SAIDA"));
        forEachRecord(q, [&](const QSqlRecord &r) { origemCancelado.insert(intOf(r.value(0)), r.value(1).toString()); });
        // UNION removes duplicates, so each sale is visited once, even when it appears only
        // through its items or payments.
        QSqlQuery g = execSql(origem, QStringLiteral("SELECT ID FROM SAIDA UNION SELECT COALESCE(ID_SAIDA, 0) FROM SAIDA_PRODUTO "
                                                     "UNION SELECT COALESCE(ID_SAIDA, 0) FROM TP_FINALIZACAO ORDER BY 1"));
        forEachRecord(g, [&](const QSqlRecord &r) { grupos.append(intOf(r.value(0))); });
    }

    // Items and payments each get their own origin connection, so both queries can stay open while
    // the loop walks the sales.
    ExtraConnection itensCon(origem, QStringLiteral("saidaItens"));
    ExtraConnection pagamentosCon(origem, QStringLiteral("saidaPagamentos"));
    QSqlDatabase itensDb = itensCon.database();
    QSqlDatabase pagamentosDb = pagamentosCon.database();
    // Numbers come as their exact decimal text and are written back as such.
    itensDb.setNumericalPrecisionPolicy(QSql::HighPrecision);
    pagamentosDb.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ChildRows itens(itensDb, selectSql(origem, QStringLiteral("SAIDA_PRODUTO"), itemCols), QStringLiteral("wb_grupo"));
    ChildRows pagamentos(pagamentosDb, selectSql(origem, QStringLiteral("TP_FINALIZACAO"), paymentCols),
                         QStringLiteral("wb_grupo"));

    // Each statement is prepared once and then executed for every matching row.
    PreparedSql cancelUpdate(destino, QStringLiteral("UPDATE SAIDA SET CANCELADO=:CANCELADO WHERE ID=:ID"));
    PreparedSql itemInsert(destino, insertSql(QStringLiteral("saida_produto"), itemCols));
    PreparedSql paymentInsert(destino, insertSql(QStringLiteral("tp_finalizacao"), paymentCols));
    PreparedSql paymentMove(destino, QStringLiteral("UPDATE TP_FINALIZACAO SET ID_SAIDA=:ID_SAIDA WHERE ID=:ID"));

    SaidaNorvadeckResult result;
    progress.setMaximum(grupos.size());
    qint64 feitos = 0;
    for (const qint64 saida : grupos) {
        const QList<QSqlRecord> saidaItens = itens.of(saida);
        const QList<QSqlRecord> saidaPagamentos = pagamentos.of(saida);
        SaidaNorvadeckResult agora;
        // The transaction is opened on the first write. A sale with nothing to change opens no
        // transaction and commits none.
        bool aberta = false;
        auto abrir = [&] {
            if (aberta) return;
            if (!alvo.transaction()) throw DbError(destino.lastError().text());
            aberta = true;
        };
        try {
            // A header the destination lacks is not created; its flag has nothing to change.
            const auto o = origemCancelado.constFind(saida);
            const auto d = destCancelado.constFind(saida);
            // The flag is updated only when both sides hold this header and their texts differ.
            // For example, origin 'S' against destination 'N' writes 'S'.
            if (o != origemCancelado.constEnd() && d != destCancelado.constEnd() && *o != *d) {
                abrir();
                cancelUpdate.exec({{QStringLiteral("CANCELADO"), *o}, {QStringLiteral("ID"), saida}});
                ++agora.cancelamentos;
            }
            for (const QSqlRecord &r : saidaItens) {
                const qint64 id = intOf(fieldValue(r, QStringLiteral("id")));
                // An item whose id the destination already has is skipped, never updated, even if
                // its values differ.
                if (destItens.contains(id)) continue;
                abrir();
                itemInsert.exec(copyParams(r, itemCols));
                ++agora.itens;
            }
            for (const QSqlRecord &r : saidaPagamentos) {
                const qint64 id = intOf(fieldValue(r, QStringLiteral("id")));
                const qint64 idSaida = intOf(fieldValue(r, QStringLiteral("id_saida")));
                const auto p = destPagamentoSaida.constFind(id);
                if (p != destPagamentoSaida.constEnd()) {
                    // The payment is already under the same sale, so there is nothing to do. If it
                    // is under a different sale, only its sale id is rewritten.
                    if (*p == idSaida) continue;
                    abrir();
                    paymentMove.exec({{QStringLiteral("ID_SAIDA"), idSaida}, {QStringLiteral("ID"), id}});
                    ++agora.pagamentosMovidos;
                } else {
                    abrir();
                    paymentInsert.exec(copyParams(r, paymentCols));
                    ++agora.pagamentos;
                }
            }
            // A failed commit throws as well, so the catch below rolls the sale back.
            if (aberta && !alvo.commit()) throw DbError(destino.lastError().text());
        } catch (...) {
            // Whatever is thrown, this sale's open transaction is rolled back before the error is
            // passed on. Sales committed earlier stay written.
            if (aberta) alvo.rollback();
            throw;
        }
        // Only what was committed counts as the destination's now.
        for (const QSqlRecord &r : saidaItens) destItens.insert(intOf(fieldValue(r, QStringLiteral("id"))));
        for (const QSqlRecord &r : saidaPagamentos)
            destPagamentoSaida.insert(intOf(fieldValue(r, QStringLiteral("id"))),
                                      intOf(fieldValue(r, QStringLiteral("id_saida"))));
        if (origemCancelado.contains(saida) && destCancelado.contains(saida))
            destCancelado[saida] = origemCancelado.value(saida);
        // The counts kept in agora are merged only after a successful commit, so rows that were
        // rolled back are never counted.
        result.cancelamentos += agora.cancelamentos;
        result.itens += agora.itens;
        result.pagamentos += agora.pagamentos;
        result.pagamentosMovidos += agora.pagamentosMovidos;
        progress.setPosition(++feitos);
    }
    // The bar is reset once every sale has been handled.
    progress.setPosition(0);

    // The sequences are moved only after all sales are done, outside the per-sale transactions.
    advanceSequence(destino, QStringLiteral("SAIDA_PRODUTO"));
    advanceSequence(destino, QStringLiteral("TP_FINALIZACAO"));
    return result;
}
