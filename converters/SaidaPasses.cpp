/*
 * Copies sales, with their items and payments, from a source database into the target's saida,
 * saida_produto and tp_finalizacao tables. importar counts the sales since a date, then reads the
 * source products, the target's payment forms and the source payments into memory. It streams the
 * sales in id order while ItensDasVendas walks the item rows in step. For each sale, Escrita draws
 * an id from the target sequence and queues parameter sets on the engine's batch writer. A Colunas
 * value, built once per Escrita from the run's date and time, tells each statement which columns
 * are SQL constants, which copy another bound value and which take the run's date or time.
 * converterComSaidas checks that every source column to be read is readable before running the
 * registration passes and the import.
 */
#include "converters/SaidaPasses.h"

#include "converters/ConverterKit.h"
#include "converters/SourceText.h"
#include "core/pass/ColumnSets.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

namespace Saidas {

namespace {

// The target column sets, in statement order.
const QStringList &colunasSaida()
{
    // Column order of the saida insert after its leading id; insertSql keeps this order and turns
    // each name into a constant or a parameter.
    static const QStringList c = words(
        "numero total cancelado data id_pessoa id_mesa id_delivery troco desconto id_usuario finalizada numero_mesa "
        "data_abertura hora_abertura data_fechamento hora_fechamento pgto_ant n_pessoas couvert id_atendente "
        "nome_atendente servico taxa_entrega id_entregador nome_entregador terminal usuario vd valor_real "
        "calcular_totais_automatico base_calc_pis base_calc_cofins base_calc_ipi inf_ad_fisco qtd_volume especie marca "
        "acrescimo motivo_cancelamento cria_impressao_pdv fin_nfe numero_cc marcado importada n_nfce_importadas "
        "protocolo_cc terminal_impressao id_grafica id_aluguel id_orcamento id_os data_cancelamento "
        "protocolo_cancelamento id_estoque observacoes volume peso_bruto peso_liq tp_frete tp_atendimento rntrc "
        "uf_transp placa id_transportadora numero_nfe serie valor_ipi outras_despesas valor_seguro valor_frete "
        "valor_total_produtos valor_aprox_tributos valor_icms_subst base_calc_icms_subst valor_icms base_calc_icms "
        "recibo protocolo chave_nfe tipo_saida hora_cancelamento id_usuario_cancelamento id_vendedor id_televendas hora "
        "data_caixa impresso_final impresso_pdv venda valor_pis valor_cofins cpf_cliente numero_diario "
        "lote_processamento apurado disgest nao_existe_xml dt_hr_contigencia inutilizado codigo_erro descricao_erro "
        "erro_validacao xml_servidor duplicidade pendente_retorno tentativas_envio hora_envio_aut xml_valor_divergente "
        "valor_total_produtos_disgest obs_disgest base_calc_icms_disgest valor_icms_disgest valor_pis_disgest "
        "valor_cofins_disgest acrescimo_disgest cpf_cliente_disgest nome_cliente nome_cliente_disgest "
        "logradouro_cliente logradouro_cliente_disgest numero_cliente numero_cliente_disgest complemento_cliente "
        "complemento_cliente_disgest bairro_cliente bairro_cliente_disgest cod_cidade_cliente "
        "cod_cidade_cliente_disgest cidade_cliente cidade_cliente_disgest uf_cliente uf_cliente_disgest cep_cliente "
        "cep_cliente_disgest cod_pais_cliente cod_pais_cliente_disgest pais_cliente pais_cliente_disgest "
        "dt_hr_contigencia_disgest serie_disgest numero_disgest data_disgest desconto_disgest total_disgest "
        "troco_disgest hora_disgest obs id_pdv importacao_os id_importacao_os importacao_devolucao extornada "
        "id_devolucao_importacao venda_salva venda_salva_importada versao_sistema");
    return c;
}

const QStringList &colunasItem()
{
    // Column order of saida_produto. Every name not made a constant by colunasItemRun gets its
    // value from itemParams, the run's values or a copy.
    static const QStringList c = words(
        "id_saida id_produto id_mesa id_delivery qtd preco total ordem cancelado codigo preco_compra hora nome_produto "
        "devolucao id_vendedor pct_comissao valor_comissao movimentado_negativo movimentado pct_icms_rel_fcp_uf_dest "
        "valor_base_calc_uf_dest aliq_interna_uf_dest aliq_interestadual pct_provisorio_partilha "
        "valor_icms_partilha_uf_dest valor_icms_partilha_uf_remetente valor_icms_fcp_uf_dest base_calc_ipi "
        "base_calc_cofins base_calc_pis reducao_icms mva aliq_pis valor_pis aliq_cofins valor_cofins aliq_icms_subst "
        "aliq_credito_sn codigo_ean unidade cst_ipi cod_enquadramento calculado_analise_produto cstpiscofinssaida "
        "id_mecanico motivo_cancelamento inf_adicional tipo_desconto impresso_final obsproduto trocado id_grafica "
        "id_orcamento id_televendas movimenta_estoque id_estoque id_os csosn cest outros frete seguro "
        "valor_aprox_tributos valor_ipi aliq_ipi valor_icms_subst base_icms_subst valor_icms aliq_icms base_calc_icms "
        "cfop cst ncm hora_cancelamento id_usuario_cancelamento excluido perc_desconto valor_desconto num_pedido "
        "num_item_pedido lote cstpiscofinssaida_disgest base_calc_pis_disgest aliq_pis_disgest valor_pis_disgest "
        "base_calc_cofins_disgest aliq_cofins_disgest valor_cofins_disgest base_calc_icms_disgest aliq_icms_disgest "
        "valor_icms_disgest csosn_disgest cest_disgest valor_aprox_tributos_disgest cfop_disgest cst_disgest "
        "ncm_disgest valor_icms_subst_disgest base_icms_subst_disgest outros_disgest frete_disgest seguro_disgest "
        "qtd_disgest preco_disgest total_disgest nome_produto_disgest total_tab_1 total_tab_2 total_tab_3 total_tab_4 "
        "total_tab_5 total_tab_6 id_atendente nome_atendente");
    return c;
}

const QStringList &colunasPagamento()
{
    // Column order of tp_finalizacao. Columns not made constants by colunasPagamentoRun are bound
    // by pagamentoParams or by the run's execucao values.
    static const QStringList c = words(
        "tipo valor id_mesa id_delivery id_saida hora data tipo_nome cancelado id_forma_pagamento movimento_financeiro "
        "movimento_financeiro_cancelado controle msg_tef_cliente msg_tef_estabelecimento bandeira rede autorizacao "
        "cnpj_credenciadora id_conta_corrente tipo_integracao conta_criada dt_vencimento cria_contas_receber "
        "id_credito_cliente id_grafica id_aluguel id_os data_caixa permite_excluir troca");
    return c;
}

// How a statement fills each column (upper case): a constant of the program written
// into the text, or a parameter named after the column. Constants are never outside
// input; every value from the source or the target goes as a parameter. A column that
// takes another column's value (a shadow, a copy) gets its own parameter all the same,
// as the two may differ in type.
struct Colunas
{
    QHash<QString, QString> constantes;    // column -> SQL literal
    QList<QPair<QString, QString>> copias; // column <- the value bound to another column
    Params execucao;                       // the run's date and times, per column
};

// Each column's VALUES entry is its constant if one is set, else :NAME in upper case. For example,
// the columns id and versao_sistema with the sale constants give insert into saida
// (id,versao_sistema) values (:ID,'IMPORT').
QString insertSql(const QString &table, const QStringList &cols, const Colunas &c)
{
    QStringList values;
    for (const QString &col : cols) {
        const QString u = col.toUpper();
        values << c.constantes.value(u, QLatin1Char(':') + u);
    }
    return QStringLiteral("insert into %1 (%2) values (%3)").arg(table, cols.join(QLatin1Char(',')), values.join(QLatin1Char(',')));
}

// A date and time as a wall-clock value: kept out of the machine's time zone, so a
// time inside a daylight-saving gap reaches the target as it was written.
QDateTime relogio(const QDate &d, const QTime &t)
{
    return QDateTime(d, t, Qt::UTC);
}

// Upper-cases each listed column and maps it to the literal; a column listed again later takes the
// later literal, since QHash::insert replaces the earlier one.
void put(Colunas &c, const char *list, const char *sql)
{
    for (const QString &col : words(list)) c.constantes.insert(col.toUpper(), QString::fromLatin1(sql));
}

// Each listed column is queued to receive origem's bound value when completar runs.
void copia(Colunas &c, const char *list, const char *origem)
{
    for (const QString &col : words(list)) c.copias.append({col.toUpper(), QString::fromLatin1(origem).toUpper()});
}

// These values seed every row's Params, so each such column is a parameter whose value stays the
// same for the whole run.
void execucao(Colunas &c, const char *list, const QVariant &v)
{
    for (const QString &col : words(list)) c.execucao.insert(col.toUpper(), v);
}

// Each shadow column takes its column's value: the same constant, or a copy of the
// value bound to it.
void sombras(Colunas &c, const QStringList &colunas)
{
    // Decides at call time, so it must come after every put of the listed columns. In the sale
    // run, valor_pis is already the constant 0, so VALOR_PIS_DISGEST gets 0 too; total has no
    // constant, so TOTAL_DISGEST becomes a copy of TOTAL.
    for (const QString &col : colunas) {
        const QString u = col.toUpper();
        const QString sombra = u + QStringLiteral("_DISGEST");
        if (c.constantes.contains(u)) c.constantes.insert(sombra, c.constantes.value(u));
        else c.copias.append({sombra, u});
    }
}

// Fills the copied columns of a row's parameters.
void completar(Params &p, const Colunas &c)
{
    // Must run after all of a row's own values are in, because each copy reads the value bound
    // under its source column at that moment.
    for (const auto &[destino, origem] : c.copias) p.insert(destino, p.value(origem));
}

Colunas colunasSaidaRun(const QDate &hoje, const QTime &agora)
{
    Colunas s;
    // The whole run stamps one date and time: the opening, closing and cash dates are today, and
    // the contingency value is today's date joined with the current time.
    execucao(s, "data_abertura data_fechamento data_caixa", hoje);
    execucao(s, "hora_abertura hora_fechamento", agora);
    execucao(s, "dt_hr_contigencia", relogio(hoje, agora));
    // NUMERO_DIARIO carries the same value as NUMERO, bound as its own parameter.
    copia(s, "numero_diario", "numero");
    put(s, "versao_sistema", "'IMPORT'");
    put(s, "id_estoque", "1");
    put(s, "finalizada vd venda apurado xml_servidor", "'S'");
    put(s, "calcular_totais_automatico cria_impressao_pdv marcado importada impresso_final impresso_pdv "
           "lote_processamento disgest nao_existe_xml inutilizado erro_validacao duplicidade pendente_retorno "
           "xml_valor_divergente importacao_os importacao_devolucao extornada venda_salva venda_salva_importada",
        "'N'");
    put(s, "id_mesa id_delivery numero_mesa n_pessoas id_atendente id_entregador qtd_volume fin_nfe numero_cc "
           "id_grafica id_aluguel id_orcamento id_os id_transportadora id_vendedor id_televendas tentativas_envio "
           "id_importacao_os id_devolucao_importacao",
        "0");
    put(s, "pgto_ant couvert servico taxa_entrega valor_real base_calc_pis base_calc_cofins base_calc_ipi "
           "peso_bruto peso_liq valor_aprox_tributos valor_icms_subst base_calc_icms_subst valor_pis valor_cofins",
        "0");
    // VOLUME is a number in the product database: an empty text cannot go there.
    put(s, "volume", "0");
    put(s, "nome_atendente nome_entregador usuario especie marca motivo_cancelamento protocolo_cc terminal_impressao "
           "protocolo_cancelamento tp_frete tp_atendimento rntrc uf_transp placa recibo nome_cliente logradouro_cliente "
           "numero_cliente complemento_cliente bairro_cliente cod_cidade_cliente cidade_cliente uf_cliente cep_cliente "
           "cod_pais_cliente pais_cliente inf_ad_fisco n_nfce_importadas observacoes descricao_erro obs",
        "''");
    put(s, "data_cancelamento hora_cancelamento codigo_erro hora_envio_aut", "NULL");
    // The fiscal shadows carry the header's own values, the change included; the
    // series is bound as the whole number it spells.
    sombras(s, words("valor_total_produtos obs base_calc_icms valor_icms valor_pis valor_cofins acrescimo cpf_cliente "
                     "nome_cliente logradouro_cliente numero_cliente complemento_cliente bairro_cliente "
                     "cod_cidade_cliente cidade_cliente uf_cliente cep_cliente cod_pais_cliente pais_cliente "
                     "dt_hr_contigencia numero data desconto total troco hora"));
    return s;
}

Colunas colunasItemRun(const QDate &hoje, const QTime &agora)
{
    Colunas i;
    // An item's HORA is the run's date and time combined, whereas the sale header's HORA comes
    // from the source.
    execucao(i, "hora", relogio(hoje, agora));
    // Each of the six tab totals takes the item's own TOTAL, and ID_ATENDENTE takes its
    // ID_VENDEDOR.
    copia(i, "total_tab_1 total_tab_2 total_tab_3 total_tab_4 total_tab_5 total_tab_6", "total");
    copia(i, "id_atendente", "id_vendedor");
    put(i, "cancelado devolucao impresso_final trocado", "'N'");
    put(i, "movimentado_negativo movimentado movimenta_estoque", "'S'");
    put(i, "tipo_desconto", "'T'");
    put(i, "id_estoque", "1");
    put(i, "id_mesa id_delivery id_mecanico id_grafica id_orcamento id_televendas id_os", "0");
    put(i, "pct_comissao valor_comissao pct_icms_rel_fcp_uf_dest valor_base_calc_uf_dest aliq_interna_uf_dest "
           "aliq_interestadual pct_provisorio_partilha valor_icms_partilha_uf_dest valor_icms_partilha_uf_remetente "
           "valor_icms_fcp_uf_dest base_calc_ipi base_calc_cofins base_calc_pis reducao_icms mva aliq_pis valor_pis "
           "aliq_cofins valor_cofins aliq_icms_subst aliq_credito_sn outros frete seguro valor_aprox_tributos valor_ipi "
           "aliq_ipi valor_icms_subst base_icms_subst perc_desconto",
        "0");
    put(i, "codigo_ean cst_ipi cod_enquadramento calculado_analise_produto motivo_cancelamento inf_adicional "
           "obsproduto csosn num_pedido num_item_pedido lote nome_atendente",
        "''");
    put(i, "hora_cancelamento id_usuario_cancelamento", "NULL");
    // Each item's shadows equal its own values.
    sombras(i, words("cstpiscofinssaida base_calc_pis aliq_pis valor_pis base_calc_cofins aliq_cofins valor_cofins "
                     "base_calc_icms aliq_icms valor_icms csosn cest valor_aprox_tributos cfop cst ncm valor_icms_subst "
                     "base_icms_subst outros frete seguro qtd preco total nome_produto"));
    return i;
}

Colunas colunasPagamentoRun(const QDate &hoje, const QTime &agora)
{
    Colunas p;
    // Payments take the run's time, and today's date for their date, due date and cash date, not
    // the sale's own date.
    execucao(p, "hora", agora);
    execucao(p, "data dt_vencimento data_caixa", hoje);
    put(p, "cancelado movimento_financeiro movimento_financeiro_cancelado cria_contas_receber troca", "'N'");
    put(p, "conta_criada permite_excluir", "'S'");
    put(p, "id_conta_corrente tipo_integracao", "1");
    put(p, "id_mesa id_delivery id_credito_cliente id_grafica id_aluguel id_os", "0");
    put(p, "controle bandeira rede autorizacao cnpj_credenciadora msg_tef_cliente msg_tef_estabelecimento", "''");
    return p;
}

struct Produto
{
    QString codigo, nome, unidade, cest, ncm;
    double precoCompra = 0;
};

struct Forma
{
    qint64 tipo = 0;
    // The default is an empty, non-null text, so TIPO_NOME is bound as text even for a form
    // missing from the target.
    QString nome = QLatin1String("");
};

struct Pagamento
{
    // Form id -1 marks a change row: trocoDe takes its value for TROCO, and Escrita::venda writes
    // no payment row for it.
    qint64 idForma = 0;
    double valor = 0;
};

QVariant keyOf(const QVariant &v)
{
    // Null, invalid or non-integer values all give a null key, which callers skip; for example, 12
    // or "12" gives 12, and "abc" gives null.
    if (!v.isValid() || v.isNull()) return QVariant();
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return ok ? QVariant(n) : QVariant();
}

// The sale ids of the target, drawn from its sequence in blocks.
class IdsSaida
{
public:
    explicit IdsSaida(PassEngine &e)
        : m_engine(e) { }
    qint64 proximo()
    {
        if (m_ids.isEmpty()) {
            // One query draws kBloco (1000) values from saida_id_seq, so the sequence is queried
            // once per thousand sales rather than once per sale; the list is refilled only when it
            // is empty.
            QSqlQuery q = m_engine.target(QStringLiteral("SELECT nextval('saida_id_seq') FROM generate_series(1, :N)"),
                                          {{QStringLiteral("N"), kBloco}});
            while (q.next()) m_ids.append(q.value(0).toLongLong());
            // A query that returns no rows stops the run with DbError instead of reaching
            // takeFirst on an empty list.
            if (m_ids.isEmpty()) throw DbError(QStringLiteral("Nenhum ID de SAIDA retornado pela sequência"));
        }
        return m_ids.takeFirst();
    }

private:
    static constexpr int kBloco = 1000;
    PassEngine &m_engine;
    QList<qint64> m_ids;
};

// The source products by id (the first row of an id wins), read once.
QHash<qint64, Produto> lerProdutos(const QSqlDatabase &src, const Origem &o)
{
    QHash<qint64, Produto> produtos;
    // The fields read below are the ones colunasOrigem lists for the products table.
    QSqlQuery q = execSql(src, QStringLiteral("SELECT * FROM %1").arg(o.produtos));
    forEachRecord(q, [&](const QSqlRecord &rec) {
        const SourceRow r(rec);
        const QVariant id = keyOf(r.value(QStringLiteral("id")));
        // Ids that keyOf rejects are skipped, so items pointing at such a product find no data for
        // it.
        if (id.isNull() || produtos.contains(id.toLongLong())) return;
        Produto p;
        p.codigo = sourceText(r, QStringLiteral("codigo"));
        p.precoCompra = r.number(QStringLiteral("preco_compra"));
        p.nome = sourceText(r, QStringLiteral("nome"));
        p.unidade = sourceText(r, QStringLiteral("unidade"));
        p.cest = sourceText(r, QStringLiteral("cest"));
        p.ncm = sourceText(r, QStringLiteral("codigoncm"));
        produtos.insert(id.toLongLong(), p);
    });
    return produtos;
}

// The target's payment forms by id, read once.
QHash<qint64, Forma> lerFormas(PassEngine &engine)
{
    QHash<qint64, Forma> formas;
    QSqlQuery q = engine.target(QStringLiteral("SELECT ID, TIPO, NOME FROM FORMA_PAGAMENTO"));
    while (q.next()) {
        const QVariant id = keyOf(q.value(0));
        if (id.isNull() || formas.contains(id.toLongLong())) continue;
        Forma f;
        f.tipo = q.value(1).toLongLong();
        f.nome = q.value(2).isNull() ? QLatin1String("") : q.value(2).toString();
        formas.insert(id.toLongLong(), f);
    }
    return formas;
}

// The payments of the sales read (vendas: the query of their ids), by source sale id.
QHash<qint64, QList<Pagamento>> lerPagamentos(const QSqlDatabase &src, const Origem &o, const QString &vendas,
                                              const Params &desde)
{
    QHash<qint64, QList<Pagamento>> pagamentos;
    // The vendas subquery selects the ids of the sales since :DATA, so desde binds the same date
    // here, and only payments of sales about to be written are read.
    QSqlQuery q = execSql(src, QStringLiteral("SELECT * FROM %1 WHERE ID_SAIDA IN (%2)").arg(o.pagamentos, vendas), desde);
    forEachRecord(q, [&](const QSqlRecord &rec) {
        const SourceRow r(rec);
        // Payments are grouped under the sale's source id in query order; operator[] creates a
        // sale's list on its first payment.
        pagamentos[r.integer(QStringLiteral("ID_SAIDA"))].append({r.integer(QStringLiteral("ID_FORMAPAG")), r.number(QStringLiteral("VALOR"))});
    });
    return pagamentos;
}

// What the passes read once before the sales.
struct Lidos
{
    QHash<qint64, Produto> produtos;
    QHash<qint64, Forma> formas;
    QHash<qint64, QList<Pagamento>> pagamentos;
};

// The items of the sales, in sale order, walked beside the sales: no query per sale.
// PostgreSQL's driver streams one result per connection at a time, so there the items
// are read whole before the sales stream; Firebird streams both side by side.
class ItensDasVendas
{
public:
    // sql: the items ordered by ID_SAIDA, ID.
    ItensDasVendas(const QSqlDatabase &src, const QString &sql, const Params &params)
        : m_sql(src, sql)
    {
        // The query is forward-only everywhere but PostgreSQL, where the full result is kept so
        // that the sales query can then stream on the same connection.
        m_sql.query().setForwardOnly(!isPostgres(src));
        m_itens = &m_sql.exec(params);
        // The record gives the field layout once; proximo then overwrites its values for each row
        // rather than fetching a new record.
        m_rec = m_itens->record();
        // Reads the first item so that m_ha and m_rec describe the current row before the first
        // call to de.
        proximo();
    }

    // The items of a sale; sales are asked for in ascending id order. A sale id asked for
    // twice in a row gets the same items again; a sale without an id has none.
    const QList<QSqlRecord> &de(const QVariant &idOrigem)
    {
        if (idOrigem.isNull()) {
            m_daVenda.clear();
        } else if (m_idDaVenda != idOrigem) {
            m_daVenda.clear();
            const qint64 id = idOrigem.toLongLong();
            while (m_ha && SourceRow(m_rec).integer(QStringLiteral("ID_SAIDA")) < id) proximo();
            while (m_ha && SourceRow(m_rec).integer(QStringLiteral("ID_SAIDA")) == id) {
                m_daVenda.append(m_rec);
                proximo();
            }
        }
        // Stored even for a null id, so the next non-null id always counts as new.
        m_idDaVenda = idOrigem;
        return m_daVenda;
    }

private:
    void proximo()
    {
        m_ha = m_itens->next();
        if (m_ha) {
            for (int k = 0; k < m_rec.count(); ++k) m_rec.setValue(k, m_itens->value(k));
        } else if (m_itens->lastError().type() != QSqlError::NoError) {
            throw DbError(m_itens->lastError().text());
        }
    }

    PreparedSql m_sql;
    QSqlQuery *m_itens = nullptr;
    QSqlRecord m_rec;
    bool m_ha = false;
    QVariant m_idDaVenda; // the source sale whose items are in m_daVenda
    QList<QSqlRecord> m_daVenda;
};

// The change given back in a sale: its last change row's (form -1) value.
double trocoDe(const QList<Pagamento> &pagamentos)
{
    double troco = 0;
    // The last change row wins: change rows of 2.0 and then 5.0 give a change of 5.0, and a sale
    // without any gives 0.
    for (const Pagamento &p : pagamentos)
        if (p.idForma == -1) troco = p.valor;
    return troco;
}

// A sale's SAIDA row, all but its ID and the copied columns.
Params saidaParams(const SourceRow &v, double troco, const Colunas &c)
{
    const QString chave = sourceText(v, QStringLiteral("chavenfe"));
    const qint64 pdv = idPdv(chave); // before the sale's insert, as a bad key ends the run
    const double descAcresc = v.number(QStringLiteral("DESCONTO_ACRESCIMO"));
    // One signed field splits in two. -3.5 gives DESCONTO -3.5 and ACRESCIMO 0; 2 gives ACRESCIMO
    // 2 and DESCONTO 0; 0 gives both 0. The discount keeps its negative sign.
    const double desconto = descAcresc < 0 ? descAcresc : 0.0;
    const double acrescimo = descAcresc > 0 ? descAcresc : 0.0;
    const QVariant data = v.date(QStringLiteral("data"));
    // HORA joins the sale's date and time only when both are present; a missing date or time gives
    // a null date-time.
    const QVariant hora = v.isNull(QStringLiteral("hora")) || data.isNull()
                              ? nullDateTime()
                              : QVariant(relogio(data.toDate(), v.time(QStringLiteral("hora")).toTime()));
    const QString serie = sourceText(v, QStringLiteral("serie"));

    // Starting from c.execucao binds the run's dates and times for the header.
    Params s = c.execucao;
    // The source number is bound twice: as an integer for NUMERO, and as text for NUMERO_NFE on
    // the next line.
    s.insert(QStringLiteral("NUMERO"), v.integer(QStringLiteral("numero")));
    s.insert(QStringLiteral("NUMERO_NFE"), sourceText(v, QStringLiteral("numero")));
    s.insert(QStringLiteral("TOTAL"), v.number(QStringLiteral("total")));
    s.insert(QStringLiteral("CANCELADO"), sourceText(v, QStringLiteral("eliminado")));
    s.insert(QStringLiteral("DATA"), data);
    s.insert(QStringLiteral("ID_PESSOA"), v.integer(QStringLiteral("id_cliente")));
    s.insert(QStringLiteral("DESCONTO"), desconto);
    s.insert(QStringLiteral("ACRESCIMO"), acrescimo);
    s.insert(QStringLiteral("ID_USUARIO"), v.integer(QStringLiteral("usuario")));
    s.insert(QStringLiteral("TERMINAL"), sourceText(v, QStringLiteral("terminal")));
    s.insert(QStringLiteral("SERIE"), serie);
    s.insert(QStringLiteral("VALOR_IPI"), v.number(QStringLiteral("ipi")));
    s.insert(QStringLiteral("OUTRAS_DESPESAS"), v.number(QStringLiteral("outrasdespesas")));
    s.insert(QStringLiteral("VALOR_SEGURO"), v.number(QStringLiteral("seguro")));
    s.insert(QStringLiteral("VALOR_FRETE"), v.number(QStringLiteral("frete")));
    s.insert(QStringLiteral("VALOR_TOTAL_PRODUTOS"), v.number(QStringLiteral("totalprodutos")));
    s.insert(QStringLiteral("VALOR_ICMS"), v.number(QStringLiteral("valoricms")));
    s.insert(QStringLiteral("BASE_CALC_ICMS"), v.number(QStringLiteral("baseicms")));
    s.insert(QStringLiteral("PROTOCOLO"), sourceText(v, QStringLiteral("protocolonfe")));
    s.insert(QStringLiteral("CHAVE_NFE"), chave);
    s.insert(QStringLiteral("TIPO_SAIDA"), tipoSaida(sourceText(v, QStringLiteral("tipo"))));
    s.insert(QStringLiteral("ID_USUARIO_CANCELAMENTO"), v.integer(QStringLiteral("eliminadopor")));
    s.insert(QStringLiteral("HORA"), hora);
    s.insert(QStringLiteral("CPF_CLIENTE"), sourceText(v, QStringLiteral("cpf_cnpj")));
    s.insert(QStringLiteral("ID_PDV"), pdv);
    s.insert(QStringLiteral("TROCO"), troco);
    s.insert(QStringLiteral("SERIE_DISGEST"), serieNumerica(serie));
    return s;
}

// An item's SAIDA_PRODUTO row, with the product's data of the source.
Params itemParams(const SourceRow &it, qint64 idSaida, const QHash<qint64, Produto> &produtos, const Colunas &c)
{
    const QVariant idProduto = keyOf(it.value(QStringLiteral("ID_PRODUTO")));
    // An item whose product id is null or unknown gets a default Produto: every text becomes
    // emptyText() through texto below, and the purchase price is 0.
    const Produto prod = idProduto.isNull() ? Produto() : produtos.value(idProduto.toLongLong());
    const double base = it.number(QStringLiteral("VALORBASE"));
    const double aliq = it.number(QStringLiteral("ALIQUOTAICMS"));
    const auto texto = [](const QString &t) { return t.isNull() ? emptyText() : QVariant(t); };
    Params p = c.execucao;
    p.insert(QStringLiteral("ID_SAIDA"), idSaida);
    // ID_PRODUTO is bound from the item's own column, whether or not the product was found above.
    p.insert(QStringLiteral("ID_PRODUTO"), it.integer(QStringLiteral("ID_PRODUTO")));
    p.insert(QStringLiteral("QTD"), it.number(QStringLiteral("QUANT")));
    p.insert(QStringLiteral("PRECO"), it.number(QStringLiteral("PRECO")));
    p.insert(QStringLiteral("TOTAL"), it.number(QStringLiteral("TOTAL")));
    p.insert(QStringLiteral("ORDEM"), it.integer(QStringLiteral("ORDEM")));
    p.insert(QStringLiteral("ID_VENDEDOR"), it.integer(QStringLiteral("ID_VENDEDOR")));
    p.insert(QStringLiteral("CSTPISCOFINSSAIDA"), sourceText(it, QStringLiteral("CSTPIS")));
    p.insert(QStringLiteral("ALIQ_ICMS"), aliq);
    p.insert(QStringLiteral("BASE_CALC_ICMS"), base);
    // The ICMS value is computed rather than read: a base of 200 at a rate of 18 gives 200 * 0.18
    // = 36.
    p.insert(QStringLiteral("VALOR_ICMS"), base * (aliq / 100.0));
    p.insert(QStringLiteral("CFOP"), sourceText(it, QStringLiteral("CFOP")));
    p.insert(QStringLiteral("CST"), sourceText(it, QStringLiteral("CST")));
    p.insert(QStringLiteral("EXCLUIDO"), sourceText(it, QStringLiteral("CANCELADO")));
    p.insert(QStringLiteral("VALOR_DESCONTO"), it.number(QStringLiteral("DESCONTO")));
    p.insert(QStringLiteral("CODIGO"), texto(prod.codigo));
    p.insert(QStringLiteral("PRECO_COMPRA"), prod.precoCompra);
    p.insert(QStringLiteral("NOME_PRODUTO"), texto(prod.nome));
    p.insert(QStringLiteral("UNIDADE"), texto(prod.unidade));
    p.insert(QStringLiteral("CEST"), texto(prod.cest));
    p.insert(QStringLiteral("NCM"), texto(prod.ncm));
    // Runs last, so the tab totals, ID_ATENDENTE and the _DISGEST shadows copy the values set
    // above.
    completar(p, c);
    return p;
}

// A payment's TP_FINALIZACAO row, typed and named by the target's payment form.
Params pagamentoParams(const Pagamento &pg, qint64 idSaida, const QHash<qint64, Forma> &formas, const Colunas &c)
{
    // A form id missing from the target yields a default Forma, so the payment is written with
    // TIPO 0 and an empty name.
    const Forma forma = formas.value(pg.idForma);
    Params p = c.execucao;
    p.insert(QStringLiteral("TIPO"), forma.tipo);
    p.insert(QStringLiteral("TIPO_NOME"), forma.nome);
    p.insert(QStringLiteral("VALOR"), pg.valor);
    p.insert(QStringLiteral("ID_SAIDA"), idSaida);
    p.insert(QStringLiteral("ID_FORMA_PAGAMENTO"), pg.idForma);
    return p;
}

// Writes each sale with its items and payments through the pass's batch writer.
class Escrita
{
public:
    // Members initialise in declaration order. First the writer, then today's date and the current
    // time, then the three Colunas built from them, then the statement ids whose SQL uses those
    // Colunas. Declaring a member ahead of what its initialiser uses would read that value before
    // it is built.
    explicit Escrita(PassEngine &engine)
        : m_writer(engine.writer()), m_hoje(QDate::currentDate()), m_agora(QTime::currentTime()),
          m_saida(colunasSaidaRun(m_hoje, m_agora)), m_item(colunasItemRun(m_hoje, m_agora)),
          m_pagamento(colunasPagamentoRun(m_hoje, m_agora)),
          // The header carries the id drawn for it, so its items and payments can follow
          // it in the same batch.
          m_stSaida(m_writer.statement(insertSql(QStringLiteral("saida"), QStringList{QStringLiteral("id")} + colunasSaida(), m_saida))),
          m_stItem(m_writer.statement(insertSql(QStringLiteral("saida_produto"), colunasItem(), m_item))),
          m_stPagamento(m_writer.statement(insertSql(QStringLiteral("tp_finalizacao"), colunasPagamento(), m_pagamento))),
          m_ids(engine)
    {
    }

    // One sale: its SAIDA row, then its items, then its payments (change rows left out).
    void venda(const SourceRow &v, const QList<QSqlRecord> &itens, const QList<Pagamento> &pags, const Lidos &lidos)
    {
        // saidaParams runs before an id is drawn, so when it throws on a bad NFe key the sale gets
        // no id and no rows are queued.
        Params s = saidaParams(v, trocoDe(pags), m_saida);
        const qint64 idSaida = m_ids.proximo();
        s.insert(QStringLiteral("ID"), idSaida);
        // Copies are filled only after ID and all source values are in, so NUMERO_DIARIO and the
        // shadows see the final values.
        completar(s, m_saida);
        m_writer.add(m_stSaida, s);
        for (const QSqlRecord &ir : itens) m_writer.add(m_stItem, itemParams(SourceRow(ir), idSaida, lidos.produtos, m_item));
        for (const Pagamento &pg : pags)
            if (pg.idForma != -1) m_writer.add(m_stPagamento, pagamentoParams(pg, idSaida, lidos.formas, m_pagamento));
        // Called once per sale, after the header, its items and its payments have all been added.
        m_writer.endRow();
    }

private:
    BatchWriter &m_writer;
    const QDate m_hoje;
    const QTime m_agora;
    const Colunas m_saida, m_item, m_pagamento;
    const int m_stSaida, m_stItem, m_stPagamento;
    IdsSaida m_ids;
};

} // namespace

QList<TableColumns> colunasOrigem(const Origem &o)
{
    // Lists, per table, every source column the sale import reads, for requireReadable to check
    // before anything is written.
    return {
        {o.saida,
         words("ID numero total eliminado data id_cliente DESCONTO_ACRESCIMO usuario terminal serie ipi outrasdespesas "
               "seguro frete totalprodutos valoricms baseicms protocolonfe chavenfe tipo eliminadopor hora cpf_cnpj")},
        {o.itens, words("ID ID_SAIDA ID_PRODUTO QUANT PRECO TOTAL ORDEM ID_VENDEDOR CSTPIS ALIQUOTAICMS VALORBASE CFOP "
                        "CST CANCELADO DESCONTO")},
        {o.produtos, words("id codigo preco_compra nome unidade cest codigoncm")},
        {o.pagamentos, words("ID_SAIDA ID_FORMAPAG VALOR")},
    };
}

QVariant tipoSaida(const QString &tipo)
{
    // A fixed-width source column comes padded with blanks.
    const QString t = withoutTrailingBlanks(tipo);
    // Trailing blanks are dropped first, so "CF  " maps like "CF"; any other code falls through to
    // a null text.
    if (t == QLatin1String("NCE") || t == QLatin1String("CF")) return QStringLiteral("VNDA");
    if (t == QLatin1String("NFE")) return QStringLiteral("NFE");
    // A null value of text type rather than an invalid QVariant, so the parameter stays typed as a
    // string.
    return QVariant(QMetaType(QMetaType::QString));
}

qint64 idPdv(const QString &chaveNfe)
{
    // A blank or empty key gives 0 without any parsing.
    if (chaveNfe.trimmed().isEmpty()) return 0;
    // The eight characters from index 35, trimmed, must form an integer; a key shorter than 36
    // characters leaves nothing to parse and throws.
    const QString numero = chaveNfe.mid(35, 8).trimmed();
    bool ok = false;
    const qint64 n = numero.toLongLong(&ok);
    if (!ok) throw DbError(QStringLiteral("'%1' is not a valid integer value").arg(numero));
    return n;
}

QVariant serieNumerica(const QString &serie)
{
    bool ok = false;
    // Surrounding blanks are ignored: " 01 " gives 1, while an empty or non-numeric series gives a
    // null value typed as a 64-bit integer.
    const int n = serie.trimmed().toInt(&ok);
    return ok ? QVariant(qint64(n)) : QVariant(QMetaType(QMetaType::LongLong));
}

void converterComSaidas(const QSqlDatabase &source, const QSqlDatabase &target, bool somenteSaida, bool importarSaida,
                        const QDate &aPartirDe, const QList<TableColumns> &colunasCadastro,
                        const std::function<void(PassEngine &)> &cadastro, Progress &progress)
{
    // Everything the run reads is checked before anything is deleted.
    QList<TableColumns> colunas;
    // The checked tables follow the same two flags as the steps below, so only the parts about to
    // run are checked.
    if (!somenteSaida) colunas += colunasCadastro;
    if (importarSaida) colunas += colunasOrigem();
    requireReadable(source, colunas);

    // With both flags false, the engine is built but nothing is read or written.
    PassEngine engine(source, target, progress);
    if (!somenteSaida) cadastro(engine);
    if (importarSaida) importar(engine, aPartirDe);
}

qint64 importar(PassEngine &engine, const QDate &aPartirDe, const Origem &o)
{
    Progress &progress = engine.progress();
    progress.setCaption(o.caption);
    progress.setPosition(0);

    const Params desde{{QStringLiteral("DATA"), aPartirDe}};
    // This query is used both to count the sales and, as a subquery, to limit the payments and
    // items to the sales that will be written.
    const QString vendas = QStringLiteral("SELECT ID FROM %1 WHERE DATA >= :DATA").arg(o.saida);
    const qint64 total = engine.countRows(vendas, desde);
    // With no sales since the date, the import returns before reading any products, forms or
    // payments.
    if (total == 0) return 0;
    progress.setMaximum(total);

    const QSqlDatabase src = engine.sourceDb();
    Lidos lidos;
    lidos.produtos = lerProdutos(src, o);
    lidos.formas = lerFormas(engine);
    // The payments of all sales since the date are held in memory for the whole run, grouped by
    // sale.
    lidos.pagamentos = lerPagamentos(src, o, vendas, desde);
    Escrita escrita(engine);
    // The item reader is built before the sales query starts (and on PostgreSQL its result is read
    // in full), so both can share the source connection.
    ItensDasVendas itens(src, QStringLiteral("SELECT * FROM %1 WHERE ID_SAIDA IN (%2) ORDER BY ID_SAIDA, ID").arg(o.itens, vendas),
                         desde);

    // The sales are ordered by ID to match the items' ORDER BY ID_SAIDA, which ItensDasVendas::de
    // relies on.
    QSqlQuery vendasQ = execSql(src, QStringLiteral("SELECT * FROM %1 WHERE DATA >= :DATA ORDER BY ID").arg(o.saida), desde);
    BatchWriter &w = engine.writer();
    qint64 n = 0;
    try {
        forEachRecord(vendasQ, [&](const QSqlRecord &rec) {
            const SourceRow v(rec);
            const QVariant idOrigem = keyOf(v.value(QStringLiteral("ID")));
            const QList<QSqlRecord> &itensDaVenda = itens.de(idOrigem);
            // A sale without a usable id gets no items and no payments, but its header is still
            // written.
            const QList<Pagamento> pags = idOrigem.isNull() ? QList<Pagamento>() : lidos.pagamentos.value(idOrigem.toLongLong());
            escrita.venda(v, itensDaVenda, pags, lidos);
            // The position counts the sales handed to the writer, up to the total counted above.
            progress.setPosition(++n);
        });
        // Rows still queued are written out once every sale has been added.
        w.flush();
    } catch (...) {
        // The rows queued before the failing one stay, as if each had committed alone.
        std::exception_ptr first = std::current_exception();
        w.flush();
        std::rethrow_exception(first);
    }
    return n;
}

} // namespace Saidas
