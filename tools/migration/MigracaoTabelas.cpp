/*
 * Holds the migration's static description: for each table, the copied columns and their kinds,
 * parsed once from kSets, and the ordered pass lists for the full run and the postal-code run. The
 * remaining functions derive a pass's SQL from those columns: the quoted select list with casts
 * for catalogue-flagged columns, the source statement with its filters and ordering, the target
 * insert (or update for PARAMETROS), and the generator and sequence names. Each pass carries the
 * deletes run for it, children before parents. The table name keys columnsOf, so a table absent
 * from kSets has no columns.
 */
#include "tools/migration/MigracaoTabelas.h"

#include "core/pass/TypedColumns.h"

#include <QHash>

namespace Migracao {

namespace {

// The copied columns per table, in statement order, in the notation of typedColumns
// (":i" integer, ":n" number, ":d" date, ":t" time, ":dt" date-time, no mark: text).
struct SetText
{
    // Upper-case table name, matching the upper-cased lookup in columnsOf.
    const char *table;
    // Space-separated names, each with an optional kind mark. This order is the order of the
    // select list, of the COPY fields and of the insert parameters.
    const char *columns;
};

// allSets inserts these into a hash by table name, and insert replaces an existing key, so a later
// entry for the same table would win.
const SetText kSets[] = {
    {"USUARIO",
     "ID:i NOME SENHA CANCELADO"},
    {"USUARIO_PERMISSOES",
     "ID_USUARIO:i PERMISSAO"},
    {"SECAO",
     "ID:i DESCRICAO ELIMINADO"},
    {"GRUPO",
     "ID:i DESCRICAO CANCELADO ID_SECAO:i ID_IMPRESSORA:i"},
    {"ESTOQUE",
     "ID:i NOME STATUS"},
    {"PRODUTOS",
     "ID:i NOME PRECO_COMPRA:n PRECO_VENDA:n ELIMINADO CODIGO ESTOQUE:n IMPRIME_COZINHA FRETE:n "
     "CUSTO_TOTAL:n PRECO_SUGERIDO:n MARKUP:n OUTRAS_DESPESAS:n PROMOCAO PERC_DESCONTO:n "
     "VALOR_PROMOCIONAL:n UNIDADE_MEDIDA BAIXA_NA_VENDA ID_GRUPO:i UNIDADE NOMECOMPLETO "
     "ID_FORNECEDOR:i CODIGO_EAN PRECO_VENDA1:n PRECO_VENDA2:n PRECO_VENDA3:n PRECO_VENDA4:n "
     "PRECO_VENDA5:n PRECO_VENDA6:n REFERENCIA_PADRAO ID_USUARIO_ALTERACAO:i VENCIMENTO:i "
     "ESTOQUE_MINIMO:i PONTO_REP:i PRODBALANCA NCM DESCRICAO PISCOFINSCREDITO:n PISCOFINSDEBITO:n "
     "IPIENTRADA:n ICMSSAIDA:n REDUCAOICMS:n CST ALIQECF CSOSN ALIQCREDITO:n CFOP_ENTRADA_INTERNA "
     "CFOP_ENTRADA_EXTERNA CFOP_SAIDA_INTERNA CFOP_SAIDA_EXTERNA CSTPISCOFINSENTRADA "
     "CSTPISCOFINSSAIDA CODRECEITAPISCOFINS PCTTRIBUTOS:n MUNICIPAL:n ESTADUAL:n FEDERAL:n CEST "
     "PRODUCAO SERVICO PISCREDITO:n COFINSCREDITO:n ICMSENTRADA:n DESCONTO_CUSTO:n CUSTO_MEDIO:n "
     "CUSTO_LIQUIDO:n PISDEBITO:n COFINSDEBITO:n PRECO_SEM_LUCRO:n MARGEM_LUCRO:n METRAGEM:n "
     "CUSTO_MEDIO_NOVO:n RESERVADO ATIVO OBSERVACOES LOCALIZACAO"},
    {"PESSOA",
     "ID:i NOME CEL1 CEL2 CARTAO_FIDELIDADE LOGRADOURO NUMERO REFERENCIA OBS CEP BAIRRO CIDADE "
     "CANCELADO C DT_NASCIMENTO:d F T CNPJ JUROS:n MULTA:n PRAZO_PROTESTO:i TABELA_PADRAO:i DDD "
     "DESCONTO_PADRAO:n CONDUTOR TIPO_PESSOA:i FANTASIA OPTANTE_SIMPLES EMAIL CONTRIBUINTE "
     "COMPLEMENTO UF PAIS COD_PAIS COD_MUNICIPIO INSCRICAO_ESTADUAL SALDO:n CORRENTISTA SALARIO:n "
     "FUNCAO FUNCIONARIO CEL3"},
    {"FORMA_PAGAMENTO",
     "ID:i NOME TIPO:i ELIMINADO"},
    {"FORMA_PAGAMENTO_DETALHE",
     "ID:i ID_FORMA_PAGAMENTO:i PRAZO:i PERCENTUAL:n"},
    {"MOV_CAIXA",
     "ID:i DATA:d HORA:t TIPO ID_FORMA_PAGAMENTO:i TOTAL:n ELIMINADO NOME_FORMA_PAGAMENTO OBS "
     "DATA_CAIXA:d TERMINAL USUARIO"},
    {"ATENDENTE",
     "ID:i NOME COMISSAO:n CANCELADO MESA_PADRAO_DE:i MESA_PADRAO_ATE:i SENHA"},
    {"MESA",
     "ID:i MESA:i TOTAL:n ORDEM:i CANCELADO FINALIZADA DATA_ABERTURA:d HORA_ABERTURA:t "
     "DATA_FECHAMENTO:d HORA_FECHAMENTO:t PGTO_ANT:n N_PESSOAS:i COUVERT:n ID_ATENDENTE:i "
     "NOME_ATENDENTE PERMANENCIA:t PARCIAL SERVICO:n ABERTA TROCO:n DESCONTO:n TERMINAL USUARIO "
     "IMPORTADO ID_PESSOA:i"},
    {"MESA_PRODUTO",
     "ID:i ID_MESA:i ID_PRODUTO:i QTD:n PRECO:n TOTAL:n ORDEM:i CANCELADO CODIGO DATA_LANCAMENTO:d "
     "HORA_LANCAMENTO:t PRECO_COMPRA:n TRANSFERIDO ID_MESA_ORIGEM:i NOME_PRODUTO "
     "ID_USUARIO_CANCELAMENTO:i HORA_CANCELAMENTO:t PENDENTE OBSPRODUTO IMPRESSO_FINAL"},
    {"DELIVERY",
     "ID:i TOTAL:n ORDEM:i CANCELADO FINALIZADA DATA_ABERTURA:d HORA_ABERTURA:t DATA_FECHAMENTO:d "
     "HORA_FECHAMENTO:t ID_ENTREGADOR:i NOME_ENTREGADOR ID_CLIENTE:i CEL1 CEL2 NOME_CLIENTE "
     "TAXA_ENTREGA:n TROCO:n DESCONTO:n CEP STATUS MARCAR HORA_ENVIO:t USUARIO IMPORTADO "
     "NUM_DELIVERY:i MAQUINETA ID_USUARIO_CANCELAMENTO:i TROCO_PARA:n TERMINAL ID_ATENDENTE:i "
     "NOME_ATENDENTE"},
    {"DELIVERY_PRODUTO",
     "ID:i ID_DELIVERY:i ID_PRODUTO:i QTD:n PRECO:n TOTAL:n ORDEM:i CANCELADO CODIGO "
     "DATA_LANCAMENTO:d HORA_LANCAMENTO:t PRECO_COMPRA:n NOME_PRODUTO IMPRESSO_FINAL OBSPRODUTO"},
    {"VENDEDOR",
     "ID:i CODIGO NOME COMISSAO:n STATUS"},
    {"TELEVENDAS",
     "ID:i ID_PESSOA:i ID_VENDEDOR:i TOTAL_PRODUTOS:n TOTAL_DESCONTOS:n TOTAL:n VALOR_FRETE:n "
     "STATUS LIBERACAO_FINANCEIRA LIBERACAO_COMERCIAL ID_USUARIO:i TERMINAL DATA:d ID_LOCALIDADE:i "
     "OBSERVACAO NUMERO:i"},
    {"TELEVENDAS_PRODUTOS",
     "ID:i ID_TELEVENDAS:i ID_PRODUTO:i QUANTIDADE:n VALOR:n DESCONTO:n TOTAL:n STATUS "
     "ID_PRODUTO_RESTANTE:i METRO_RESTANTE:n ID_PRODUTO_LANCADO:i"},
    {"TELEVENDAS_ENTREGA",
     "ID:i ID_PRODUTO:i QUANTIDADE:n STATUS ID_TELEVENDAS:i ID_TELEVENDAS_PRODUTOS:i VALOR:n "
     "DESCONTO:n"},
    {"TELEVENDAS_FORMA_PAGAMENTO",
     "ID:i ID_TELEVENDAS:i ID_FORMA_PAGAMENTO:i VALOR:n PRAZO:i BANCO AGENCIA CONTACORRENTE CHEQUE"},
    {"CARGA",
     "ID:i DATA_SAIDA:d STATUS QTD_TOTAL:n ID_VENDEDOR:i TERMINAL ID_USUARIO_LANCAMENTO:i "
     "ID_USUARIO_CANCELAMENTO:i DATA_CANCELAMENTO:d"},
    {"CARGA_PRODUTO",
     "ID:i ID_CARGA:i ID_PRODUTO:i QTD:n ID_ESTOQUE:i"},
    {"CARGA_TELEVENDAS",
     "ID:i ID_CARGA:i ID_TELEVENDAS:i TERMINAL"},
    {"SAIDA",
     "ID:i NUMERO:i TOTAL:n CANCELADO DATA:d ID_PESSOA:i ID_MESA:i ID_DELIVERY:i TROCO:n "
     "DESCONTO:n ID_USUARIO:i FINALIZADA NUMERO_MESA:i DATA_ABERTURA:d HORA_ABERTURA:t "
     "DATA_FECHAMENTO:d HORA_FECHAMENTO:t PGTO_ANT:n N_PESSOAS:i COUVERT:n ID_ATENDENTE:i "
     "NOME_ATENDENTE SERVICO:n TAXA_ENTREGA:n ID_ENTREGADOR:i NOME_ENTREGADOR TERMINAL USUARIO "
     "ID_ORCAMENTO:i ID_OS:i DATA_CANCELAMENTO:d PROTOCOLO_CANCELAMENTO ID_ESTOQUE:i VOLUME:n "
     "PESO_BRUTO:n PESO_LIQ:n TP_FRETE TP_ATENDIMENTO RNTRC UF_TRANSP PLACA ID_TRANSPORTADORA:i "
     "NUMERO_NFE SERIE VALOR_IPI:n OUTRAS_DESPESAS:n VALOR_SEGURO:n VALOR_FRETE:n "
     "VALOR_TOTAL_PRODUTOS:n VALOR_APROX_TRIBUTOS:n VALOR_ICMS_SUBST:n BASE_CALC_ICMS_SUBST:n "
     "VALOR_ICMS:n BASE_CALC_ICMS:n RECIBO PROTOCOLO CHAVE_NFE TIPO_SAIDA HORA_CANCELAMENTO:t "
     "ID_USUARIO_CANCELAMENTO:i ID_VENDEDOR:i ID_TELEVENDAS:i HORA:dt DATA_CAIXA:dt OBSERVACOES "
     "ID_ALUGUEL:i"},
    {"SAIDA_PRODUTO",
     "ID:i ID_SAIDA:i ID_PRODUTO:i ID_MESA:i ID_DELIVERY:i QTD:n PRECO:n TOTAL:n ORDEM:i CANCELADO "
     "CODIGO PRECO_COMPRA:n HORA:dt NOME_PRODUTO DEVOLUCAO ID_TELEVENDAS:i MOVIMENTA_ESTOQUE "
     "ID_ESTOQUE:i ID_OS:i CSOSN CEST VALOR_APROX_TRIBUTOS:n VALOR_IPI:n ALIQ_IPI:n "
     "VALOR_ICMS_SUBST:n BASE_ICMS_SUBST:n VALOR_ICMS:n ALIQ_ICMS:n BASE_CALC_ICMS:n CFOP CST NCM "
     "HORA_CANCELAMENTO:dt ID_USUARIO_CANCELAMENTO:i EXCLUIDO PERC_DESCONTO:n VALOR_DESCONTO:n"},
    {"TP_FINALIZACAO",
     "ID:i TIPO:i VALOR:n ID_MESA:i ID_DELIVERY:i ID_SAIDA:i HORA:t DATA:d TIPO_NOME CANCELADO "
     "ID_FORMA_PAGAMENTO:i ID_OS:i DATA_CAIXA:d ID_ALUGUEL:i"},
    {"ENTRADA",
     "ID:i NUMERO TOTAL:n CANCELADO DATA:d ID_PESSOA:i DESCONTO:n ID_USUARIO:i FINALIZADA VC1:d "
     "VC2:d VC3:d VC4:d VC5:d VC6:d VC7:d VC8:d VC9:d VC10:d VC11:d VC12:d VL1:n VL2:n VL3:n VL4:n "
     "VL5:n VL6:n VL7:n VL8:n VL9:n VL10:n VL11:n VL12:n SEM_CUSTO ID_FORMA_PAGAMENTO:i "
     "ID_VENDEDOR:i TERMINAL DATA_CANCELAMENTO:d PROTOCOLO_CANCELAMENTO ID_ESTOQUE:i OBSERVACOES "
     "VOLUME:n PESO_BRUTO:n PESO_LIQ:n TP_FRETE TP_ATENDIMENTO RNTRC UF_TRANSP PLACA "
     "ID_TRANSPORTADORA:i NUMERO_NFE SERIE VALOR_IPI:n OUTRAS_DESPESAS:n VALOR_SEGURO:n "
     "VALOR_FRETE:n VALOR_TOTAL_PRODUTOS:n VALOR_APROX_TRIBUTOS:n VALOR_ICMS_SUBST:n "
     "BASE_CALC_ICMS_SUBST:n VALOR_ICMS:n BASE_CALC_ICMS:n RECIBO PROTOCOLO CHAVE_NFE TIPO_ENTRADA "
     "HORA_CANCELAMENTO:t ID_USUARIO_CANCELAMENTO:i"},
    {"ENTRADA_PRODUTO",
     "ID:i ID_ENTRADA:i ID_PRODUTO:i QTD:n PRECO_COMPRA:n TOTAL:n ORDEM:i CANCELADO CODIGO HORA:t "
     "NOME_PRODUTO ID_ESTOQUE:i DATA_VENCIMENTO:d MOVIMENTA_ESTOQUE VALOR_DESCONTO:n CSOSN CEST "
     "VALOR_APROX_TRIBUTOS:n VALOR_IPI:n ALIQ_IPI:n VALOR_ICMS_SUBST:n BASE_ICMS_SUBST:n "
     "VALOR_ICMS:n ALIQ_ICMS:n BASE_CALC_ICMS:n CFOP CST NCM HORA_CANCELAMENTO:t "
     "ID_USUARIO_CANCELAMENTO:i CUSTO_TOTAL:n OUTRAS_DESPESAS:n FRETE:n"},
    {"TRANSFERENCIA",
     "ID:i ID_PRODUTO:i ID_ESTOQUE_ORIGEM:i ID_ESTOQUE_DESTINO:i N_TRANSFERENCIA:i NOME_PRODUTO "
     "QUANTIDADE:n CANCELADO ENVIADO DATA:d HORA:t"},
    {"PRODUCAO",
     "ID:i ID_PRODUTO:i N_PRODUCAO:i NOME_PRODUTO QUANTIDADE:n CANCELADO ENVIADO DATA:d HORA:t "
     "ID_ESTOQUE_PRODUCAO:i ID_ESTOQUE_MP:i"},
    {"MOV_PRODUTO",
     "ID:i ID_MOVIMENTACAO:i ID_PRODUTO:i TIPO QUANTIDADE:n DATA:d DESCRICAO ENVIADO ID_ESTOQUE:i"},
    {"PRODUTO_ESTOQUE",
     "ID:i ID_PRODUTO:i ID_ESTOQUE:i QUANTIDADE:n"},
    {"OS",
     "ID:i ID_STATUS:i ID_ATENDENTE:i ID_TECNICO:i DT_ENTRADA:d HORA:t DT_STATUS:d DT_ENTREGA:d "
     "ID_PESSOA:i DESCRICAO_PRODUTO N_SERIE DEFEITO LAUDO TERMINAL ID_USUARIO:i CANCELADO ID_PET:i "
     "TOTAL:n TROCO:n FINALIZADA NUMERO_NFE DATA_NFE:d REVENDEDOR ID_FABRICANTE:i COM_GARANTIA "
     "SEM_GARANTIA RETORNO"},
    {"OS_PRODUTOS",
     "ID:i ID_OS:i ID_PRODUTO:i QUANTIDADE:n VALOR:n DESCONTO:n TOTAL:n CANCELADO TIPO "
     "PRECO_COMPRA:n CODIGO DATA:d HORA:t"},
    {"CONTA_CORRENTE",
     "ID:i DESCRICAO ELIMINADO PORTADOR SALDO:n"},
    {"DESPESA",
     "ID:i DESCRICAO CANCELADO"},
    {"CONTAS_PAGAR",
     "ID:i ID_PESSOA:i OBS VALOR:n DESCONTO:n TOTAL:n DT_EMISSAO:d DT_VENCIMENTO:d DT_PAGAMENTO:d "
     "NUMERO PAGA CANCELADA JUROS:n NOME ID_DESPESA:i ID_CONTA_CORRENTE:i ID_ENTRADA:i AGENCIA "
     "BANCO CC CHEQUE FORMA_PGTO:i"},
    {"CONTAS_RECEBER",
     "ID:i ID_PESSOA:i OBS VALOR:n DESCONTO:n TOTAL:n DT_EMISSAO:d DT_VENCIMENTO:d "
     "DT_RECEBIMENTO:d NUMERO RECEBIDA PORTADOR CANCELADA JUROS:n NOME NOSSO_NUMERO "
     "ID_CONTA_CORRENTE:i ID_TELEVENDAS:i AGENCIA BANCO CC CHEQUE FORMA_PGTO:i"},
    {"MOV_FINANCEIRO",
     "ID:i ID_CONTA_CORRENTE:i ID_DESPESA:i DATA:d HORA:t DESCRICAO CANCELADO TIPO DATA_MOV:d "
     "VALOR:n"},
    {"MOV_CORRENTISTA",
     "ID:i ID_PESSOA:i DESCRICAO DATA:d HORA:t TERMINAL ID_SAIDA:i ID_MESA:i ID_DELIVERY:i VALOR:n "
     "ID_USUARIO:i TIPO ID_FORMA_PAGAMENTO:i USUARIO ID_TELEVENDAS:i ID_OS:i"},
    {"STATUS",
     "ID:i NOME CANCELADO TIPO"},
    {"TECNICO",
     "ID:i NOME CANCELADO"},
    {"PARAMETROS",
     "VALOR_COUVERT:n COUVERT ATENDENTE HORA_FECHAMENTO:t SERVICO CONSULTAMESAS CNPJ "
     "TIME_FECHAMENTO_MESA:i NOME TEL MENSAGEM PRODUTO_SOMADOS FECHAMENTO_MANUAL QTD_DIG_BAL:i "
     "EXIBE_PR_COMPRA_BUSCA BLOQUEIA_CLIENTE_TELEVENDAS TIPO_IMPRESSAO_TELEVENDAS:i "
     "VR_MAX_VENDA_METRO:n RNTRC SERIE_MDFE:i NUMERO_MDFE:i SERIE_CTE:i NUMERO_CTE:i SINCRONIZACAO "
     "OS_PET ESPACAMENTO_IMPRESSAO_ETQ:i IMPRIME_DETALHAMENTO_DUPLICATAS TAMANHO_CODIGO_PROD_NFE:i "
     "IMPRESSAO_AUTOMATICA_DANFE ID_TRANSPORTADORA_PADRAO:i ETIQUETA_PADRAO:i "
     "PCT_PADRAO_VR_APROX_TRIB:n ALIQ_PADRAO_CALC_CRED_SIMPLES:n LER_PROD_14_DIG "
     "LIBERACAO_FIN_COM_TELEVENDAS PERC_DESC_DELIVERY:n SMTP_HOST SMTP_USUARIO SMTP_SENHA "
     "SMTP_PORTA VENDER_POR_METRO OBS_FIXA_NFE_ENTRADA OBS_OS_FINALIZACAO OBS_OS_ENTRADA "
     "TIPO_IMPRESSAO_ROMANEIO:i TIPO_IMPRESSAO_OS:i EMAIL_MSG EMAIL_ASSUNTO NOME_EMITENTE "
     "EMAIL_SSL EMAIL_DESTINATARIO EMAIL_TIPO_RELATORIO:i OBS_FIXA_NFE PERC_TABELA1:n "
     "PERC_TABELA2:n PERC_TABELA3:n PERC_TABELA4:n PERC_TABELA5:n PERC_TABELA6:n TABELA_AUTOMATICA "
     "NOME_PRECO_VENDA1 NOME_PRECO_VENDA2 NOME_PRECO_VENDA3 NOME_PRECO_VENDA4 NOME_PRECO_VENDA5 "
     "NOME_PRECO_VENDA6 UTILIZAR_ATENDENTE_PADRAO DATA_DELIVERY:d INFORMAR_VENCIMENTO "
     "SERIE_NFE_ENTRADA:i SERIE_NFE_SAIDA:i NUMERO_NFE_SAIDA:i NUMERO_NFE_ENTRADA:i "
     "RESETAR_DELIVERY COUNT_DELIVERY:i DATA_VENDA:d RESETAR_VENDA COUNT_VENDA:i "
     "PROD_IMPRESSO_PESO IMPRIME_CANCELADO HABILITA_VENDA LIMITE_VALOR_PAGAMENTO:n "
     "PROD_IMPRESSO_TOTAL CAIXA_ABERTO PORTASERIAL_BALANCA RATE_BALANCA:i BITS_BALANCA:i "
     "SERIALSTOP_BALANCA:i SERIALPARITY_BALANCA:i HANDSHAKE_BALANCA:i MODELO_BALANCA:i "
     "ETIQUETA_CAMINHO DATA_ABERTURA:d ID_ESTOQUE_VENDA:i ID_ESTOQUE_ENTRADA:i ID_ESTOQUE_PADRAO:i "
     "FORMAR_PRECO_CUSTO_MEDIO FINALIZAR_TELEVENDAS VALIDA_CADASTRO_CLIENTE VALIDA_NCM_TELEVENDAS "
     "INFORMAR_DADOS_CHEQUE CLAUSULAS IMG_ALUGUEL TITULO_DESCRICAO DADOS1 DADOS2 DADOS3 DADOS4"},
    {"CEP", "CEP UF CIDADE BAIRRO LOGRADOURO COMPLEMENTO"},
    {"IBGE", "UF CIDADE CODIGO_IBGE"},
};

// The migration reads no column "as is": a column without a conversion of its own is text.
Kind kindOf(ColumnKind kind)
{
    // Text and Value both become Text, as does any value the switch does not list.
    switch (kind) {
    case ColumnKind::Integer: return Kind::Integer;
    case ColumnKind::Number: return Kind::Number;
    case ColumnKind::Date: return Kind::Date;
    case ColumnKind::Time: return Kind::Time;
    case ColumnKind::DateTime: return Kind::DateTime;
    case ColumnKind::Text:
    case ColumnKind::Value: break;
    }
    return Kind::Text;
}

// Every reader, the catalogue check and each SQL builder gets its columns from this one table.
const QHash<QString, CopiedColumns> &allSets()
{
    // Built on first use. The language's rule for function-local statics makes the build run once,
    // even when the reader thread and the run's thread call this at the same time.
    static const QHash<QString, CopiedColumns> sets = [] {
        QHash<QString, CopiedColumns> out;
        for (const SetText &s : kSets) {
            CopiedColumns set;
            // typedColumns splits the notation into names and marks; kindOf maps each mark to the
            // kind the readers convert by.
            for (const TypedColumn &c : typedColumns(s.columns)) set << Column{c.name, kindOf(c.kind)};
            // Keys are the table names exactly as written in kSets, all upper case.
            out.insert(QString::fromLatin1(s.table), set);
        }
        return out;
    }();
    return sets;
}

// Builds the pass tables.
TablePass pass(const char *label, const char *table, QStringList clearing, const char *where,
               const char *monthFilter = "", PassKind kind = PassKind::Rows)
{
    // The label is read as UTF-8 because some labels carry accents, for example SEÇÃO. The table
    // name, where clause and month filter are read as Latin-1.
    TablePass p;
    p.label = QString::fromUtf8(label);
    p.table = QString::fromLatin1(table);
    p.clearing = std::move(clearing);
    p.where = QString::fromLatin1(where);
    // sourceSql appends the month filter after the where clause only when the run asks for a month
    // window. The filters hold the :DTI and :DTF placeholders.
    p.monthFilter = QString::fromLatin1(monthFilter);
    // restart, clearBeforeLabel and orderBy keep TablePass's own defaults unless the caller
    // changes them through p.last().
    p.kind = kind;
    return p;
}

// An empty where adds no WHERE clause in sourceSql, so every source row is read.
const char *const kAll = "";
// Skips rows whose key is zero or below, which the matching deletes ("WHERE ID > 0") also leave in
// the target.
const char *const kIdAboveZero = "ID > 0";

} // namespace

// Looks the table up upper-cased, so "saida" and "SAIDA" give the same columns. An unknown table
// gives an empty list.
CopiedColumns columnsOf(const QString &table)
{
    return allSets().value(table.toUpper());
}

// Passes run in this order. A parent pass carries the deletes for itself and for the child passes
// that follow it, children first, and those child passes carry none.
const QList<TablePass> &fullRun()
{
    static const QList<TablePass> passes = [] {
        QList<TablePass> p;
        // USUARIO's deletes also clear USUARIO_PERMISSOES, which the next pass refills.
        p << pass("USUARIO", "USUARIO",
                  {"DELETE FROM USUARIO_PERMISSOES WHERE ID_USUARIO > 0", "DELETE FROM USUARIO WHERE ID > 0"}, kIdAboveZero);
        p << pass("USUARIO_PERMISSOES", "USUARIO_PERMISSOES", {}, "ID_USUARIO > 0");
        // With restart off, checkCatalogues asks for no generator or sequence; the table has no ID
        // column in kSets.
        p.last().restart = false;
        // Products lose their codes, supplier links, compositions and stock rows with
        // them: children go before their parents.
        p << pass("SEÇÃO", "SECAO",
                  {"DELETE FROM PRODUTO_CODIGO", "DELETE FROM PRODUTO_FORNECEDOR", "DELETE FROM PRODUTO__COMP",
                   "DELETE FROM PRODUTO_ESTOQUE", "DELETE FROM PRODUTOS", "DELETE FROM GRUPO WHERE ID > 0",
                   "DELETE FROM SECAO WHERE ID > 0", "DELETE FROM ESTOQUE"},
                  kIdAboveZero);
        p.last().clearBeforeLabel = true;
        p << pass("GRUPO", "GRUPO", {}, kIdAboveZero);
        p << pass("ESTOQUE", "ESTOQUE", {}, kAll);
        // Products kind: its chunks also carry each row's id and the product names to fold.
        p << pass("PRODUTOS", "PRODUTOS", {}, kAll, "", PassKind::Products);
        // Deleting people also deletes the SAIDA and TELEVENDAS rows and their children first.
        // Those tables are refilled by later passes.
        p << pass("PESSOA", "PESSOA",
                  {"DELETE FROM SAIDA_PRODUTO", "DELETE FROM TP_FINALIZACAO", "DELETE FROM SAIDA WHERE ID > 0",
                   "DELETE FROM TELEVENDAS_PRODUTOS WHERE ID_TELEVENDAS > 0",
                   "DELETE FROM TELEVENDAS_ENTREGA WHERE ID_TELEVENDAS > 0",
                   "DELETE FROM TELEVENDAS_FORMA_PAGAMENTO WHERE ID_TELEVENDAS > 0",
                   "DELETE FROM TELEVENDAS WHERE ID > 0", "DELETE FROM PESSOA WHERE ID > 0"},
                  kIdAboveZero);
        // FORMA_PAGAMENTO is deleted whole, after its detail rows and MOV_CAIXA, which the next
        // two passes refill.
        p << pass("FORMA_PAGAMENTO", "FORMA_PAGAMENTO",
                  {"DELETE FROM FORMA_PAGAMENTO_DETALHE", "DELETE FROM MOV_CAIXA", "DELETE FROM FORMA_PAGAMENTO"}, kAll);
        p << pass("FORMA_PAGAMENTO_DETALHE", "FORMA_PAGAMENTO_DETALHE", {}, kAll);
        // MOV_CAIXA's where clause is empty, so its month filter starts with WHERE; every other
        // filter starts with AND after a where clause.
        p << pass("MOV_CAIXA", "MOV_CAIXA", {}, kAll, "WHERE DATA BETWEEN :DTI AND :DTF");
        p << pass("ATENDENTE", "ATENDENTE", {"DELETE FROM ATENDENTE WHERE ID > 0"}, kIdAboveZero);
        // Only rows opened inside the month window are read when the run uses one.
        p << pass("MESA", "MESA", {"DELETE FROM MESA_PRODUTO WHERE ID_MESA > 0", "DELETE FROM MESA WHERE ID > 0"},
                  kIdAboveZero, " AND DATA_ABERTURA BETWEEN :DTI AND :DTF");
        // The child passes filter by their own DATA_LANCAMENTO, not by the parent's DATA_ABERTURA.
        p << pass("MESA_PRODUTO", "MESA_PRODUTO", {}, "ID_MESA > 0", " AND DATA_LANCAMENTO BETWEEN :DTI AND :DTF");
        p << pass("DELIVERY", "DELIVERY",
                  {"DELETE FROM DELIVERY_PRODUTO WHERE ID_DELIVERY > 0", "DELETE FROM DELIVERY WHERE ID > 0"},
                  kIdAboveZero, " AND DATA_ABERTURA BETWEEN :DTI AND :DTF");
        p << pass("DELIVERY_PRODUTO", "DELIVERY_PRODUTO", {}, "ID_DELIVERY > 0",
                  " AND DATA_LANCAMENTO BETWEEN :DTI AND :DTF");
        p << pass("VENDEDOR", "VENDEDOR", {"DELETE FROM VENDEDOR WHERE ID > 0"}, kIdAboveZero);
        // TELEVENDAS repeats the child deletes from the PESSOA pass; they run again here before
        // TELEVENDAS and its children are refilled.
        p << pass("TELEVENDAS", "TELEVENDAS",
                  {"DELETE FROM TELEVENDAS_PRODUTOS WHERE ID_TELEVENDAS > 0",
                   "DELETE FROM TELEVENDAS_ENTREGA WHERE ID_TELEVENDAS > 0",
                   "DELETE FROM TELEVENDAS_FORMA_PAGAMENTO WHERE ID_TELEVENDAS > 0",
                   "DELETE FROM TELEVENDAS WHERE ID > 0"},
                  kIdAboveZero, " AND DATA BETWEEN :DTI AND :DTF");
        p << pass("TELEVENDAS_PRODUTOS", "TELEVENDAS_PRODUTOS", {}, "ID_TELEVENDAS > 0");
        p << pass("TELEVENDAS_ENTREGA", "TELEVENDAS_ENTREGA", {}, "ID_TELEVENDAS > 0");
        p << pass("TELEVENDAS_FORMA_PAGAMENTO", "TELEVENDAS_FORMA_PAGAMENTO", {}, "ID_TELEVENDAS > 0");
        // CARGA's two child tables are deleted before CARGA itself and are refilled by the next
        // two passes.
        p << pass("CARGA", "CARGA", {"DELETE FROM CARGA_TELEVENDAS", "DELETE FROM CARGA_PRODUTO", "DELETE FROM CARGA"},
                  kAll);
        p << pass("CARGA_PRODUTO", "CARGA_PRODUTO", {}, kAll);
        p << pass("CARGA_TELEVENDAS", "CARGA_TELEVENDAS", {}, kAll);
        // A Sales pass reads each sale's SAIDA_PRODUTO and TP_FINALIZACAO rows together with it
        // through ChildReader. ChildReader needs sales in ascending ID, which is why the pass
        // orders by ID.
        p << pass("SAIDA", "SAIDA", {}, kIdAboveZero, " AND DATA BETWEEN :DTI AND :DTF", PassKind::Sales);
        p.last().orderBy = QStringLiteral("ORDER BY ID");
        // SequenceOnly: the sales pass has already written these rows, and their deletes belong to
        // the PESSOA pass. checkCatalogues checks only their generator and sequence, and only when
        // restart is set.
        p << pass("SAIDA_PRODUTO", "SAIDA_PRODUTO", {}, kAll, "", PassKind::SequenceOnly);
        p << pass("TP_FINALIZACAO", "TP_FINALIZACAO", {}, kAll, "", PassKind::SequenceOnly);
        // ENTRADA_PRODUTO is deleted before its parent and refilled by the next pass.
        p << pass("ENTRADA", "ENTRADA", {"DELETE FROM ENTRADA_PRODUTO", "DELETE FROM ENTRADA"}, kAll);
        p << pass("ENTRADA_PRODUTO", "ENTRADA_PRODUTO", {}, kAll);
        p << pass("TRANSFERENCIA", "TRANSFERENCIA", {"DELETE FROM TRANSFERENCIA"}, kAll);
        p << pass("PRODUCAO", "PRODUCAO", {"DELETE FROM PRODUCAO"}, kAll);
        // Rows with no ID_ESTOQUE are never read, and the month filter follows with AND.
        p << pass("MOV_PRODUTO", "MOV_PRODUTO", {"DELETE FROM MOV_PRODUTO"}, "ID_ESTOQUE IS NOT NULL",
                  " AND DATA BETWEEN :DTI AND :DTF");
        // PRODUTO_ESTOQUE is also cleared in the SECAO pass; here it is cleared again just before
        // its own rows are copied.
        p << pass("PRODUTO_ESTOQUE", "PRODUTO_ESTOQUE", {"DELETE FROM PRODUTO_ESTOQUE"}, kAll);
        // OS_PRODUTOS goes before OS and is refilled by the following pass.
        p << pass("OS", "OS", {"DELETE FROM OS_PRODUTOS", "DELETE FROM OS"}, kAll);
        p << pass("OS_PRODUTOS", "OS_PRODUTOS", {}, kAll);
        // Payables and receivables point at expense types and bank accounts: they go first.
        p << pass("CONTA_CORRENTE", "CONTA_CORRENTE",
                  {"DELETE FROM CONTAS_RECEBER", "DELETE FROM CONTAS_PAGAR", "DELETE FROM DESPESA WHERE ID > 0",
                   "DELETE FROM CONTA_CORRENTE"},
                  kAll);
        // DESPESA's rows with ID zero or below were kept by the CONTA_CORRENTE pass's delete and
        // are not read here.
        p << pass("DESPESA", "DESPESA", {}, kIdAboveZero);
        p << pass("CONTAS_PAGAR", "CONTAS_PAGAR", {}, kAll);
        p << pass("CONTAS_RECEBER", "CONTAS_RECEBER", {}, kAll);
        p << pass("MOV_FINANCEIRO", "MOV_FINANCEIRO", {"DELETE FROM MOV_FINANCEIRO"}, kAll);
        p << pass("MOV_CORRENTISTA", "MOV_CORRENTISTA", {"DELETE FROM MOV_CORRENTISTA"}, kAll);
        p << pass("STATUS", "STATUS", {"DELETE FROM STATUS"}, kAll);
        p << pass("TECNICO", "TECNICO", {"DELETE FROM TECNICO WHERE ID > 0"}, kIdAboveZero);
        // Settings kind: PARAMETROS is written through the UPDATE that targetSql builds for it,
        // not through an insert.
        p << pass("PARAMETROS", "PARAMETROS", {}, kAll, "", PassKind::Settings);
        // No restart, since PARAMETROS has no ID column in kSets.
        p.last().restart = false;
        return p;
    }();
    return passes;
}

const QList<TablePass> &cepRun()
{
    static const QList<TablePass> passes = [] {
        QList<TablePass> p;
        p << pass("CEP", "CEP", {"DELETE FROM CEP"}, kAll);
        p << pass("IBGE", "IBGE", {"DELETE FROM IBGE"}, kAll);
        // Neither postal-code table has an ID column in kSets, so neither pass asks for a
        // generator or a sequence.
        for (TablePass &t : p) t.restart = false;
        return p;
    }();
    return passes;
}

QString generatorOf(const QString &table)
{
    // Firebird names are at most 31 characters long.
    if (table.compare(QLatin1String("TELEVENDAS_FORMA_PAGAMENTO"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("gen_televendas_forma_pag_id");
    // For example, SAIDA gives gen_saida_id; checkCatalogues compares it upper-cased.
    return QStringLiteral("gen_") + table.toLower() + QStringLiteral("_id");
}

QString sequenceOf(const QString &table)
{
    // For example, SAIDA gives saida_id_seq, which checkCatalogues also compares upper-cased.
    return table.toLower() + QStringLiteral("_id_seq");
}

QString selectList(const QString &table, const QSet<QString> &decimals)
{
    // Only the copied columns are read; quoted, so that no column name is taken for a
    // word of the engine's language. Fixed-point columns are read as their decimal
    // text: the driver would hand them over through a floating-point number. Timestamps
    // are read as their wall-clock text: the driver would pass them through the
    // machine's local time, losing those in a daylight-saving gap.
    QStringList cols;
    // The set is keyed by upper-case TABLE.COLUMN, the same form checkCatalogues builds; the
    // column names in kSets are already upper case.
    for (const Column &c : columnsOf(table)) {
        const QString quoted = QLatin1Char('"') + c.name + QLatin1Char('"');
        // For example, with SAIDA.TOTAL in the set, the column is read as CAST("TOTAL" AS
        // VARCHAR(40)) AS "TOTAL", keeping its name for the readers' lookup.
        if (decimals.contains(table.toUpper() + QLatin1Char('.') + c.name))
            cols << QStringLiteral("CAST(%1 AS VARCHAR(40)) AS %1").arg(quoted);
        else
            cols << quoted;
    }
    // An empty string for a table absent from kSets, which would leave the SELECT without columns.
    return cols.join(QStringLiteral(", "));
}

QString sourceSql(const TablePass &pass, bool monthWindow, const QSet<QString> &decimals)
{
    // Example: a SAIDA pass with the month window gives "SELECT ... FROM SAIDA WHERE ID > 0", then
    // on new lines " AND DATA BETWEEN :DTI AND :DTF" and "ORDER BY ID".
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(selectList(pass.table, decimals), pass.table);
    if (!pass.where.isEmpty()) sql += QStringLiteral(" WHERE ") + pass.where;
    // Without the month window the filter is dropped and every row matching the where clause is
    // read.
    if (monthWindow && !pass.monthFilter.isEmpty()) sql += QLatin1Char('\n') + pass.monthFilter;
    if (!pass.orderBy.isEmpty()) sql += QLatin1Char('\n') + pass.orderBy;
    return sql;
}

QString targetSql(const QString &table)
{
    QStringList names, params;
    for (const Column &c : columnsOf(table)) {
        names << c.name;
        params << QLatin1Char(':') + c.name;
    }
    // PARAMETROS is updated in place; the SET has no WHERE clause, so every row of the target
    // table receives the values.
    if (table.compare(QLatin1String("PARAMETROS"), Qt::CaseInsensitive) == 0) {
        QStringList sets;
        for (const QString &n : names) sets << n + QStringLiteral("=:") + n;
        return QStringLiteral("UPDATE PARAMETROS\nSET ") + sets.join(QStringLiteral(", "));
    }
    // For example, ESTOQUE gives "INSERT INTO ESTOQUE (ID, NOME, STATUS) VALUES(:ID, :NOME,
    // :STATUS)", with the parameter names that rowParams fills.
    return QStringLiteral("INSERT INTO %1 (%2)\nVALUES(%3)")
        .arg(table, names.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
}

} // namespace Migracao
