#include "tools/migration/MigrarDadosFBparaPGJob.h"

#include "core/db/FbCursor.h"
#include "core/db/WallClock.h"

#include "core/text/lib.h"
#include "core/db/Defaults.h"
#include "core/pass/Writer.h"
#include "core/ui/Messages.h"
#include "core/pass/PgCopy.h"
#include "core/pass/BackgroundReader.h"
#include "core/pass/TypedColumns.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QTime>
#include <QTimer>
#include <optional>
#include <vector>

namespace Migracao {

namespace {

// The copied columns per table, in statement order, in the notation of typedColumns
// (":i" integer, ":n" number, ":d" date, ":t" time, ":dt" date-time, no mark: text).
struct SetText
{
    const char *table;
    const char *columns;
};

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

const QHash<QString, CopiedColumns> &allSets()
{
    static const QHash<QString, CopiedColumns> sets = [] {
        QHash<QString, CopiedColumns> out;
        for (const SetText &s : kSets) {
            CopiedColumns set;
            for (const TypedColumn &c : typedColumns(s.columns)) set << Column{c.name, kindOf(c.kind)};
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
    TablePass p;
    p.label = QString::fromUtf8(label);
    p.table = QString::fromLatin1(table);
    p.clearing = std::move(clearing);
    p.where = QString::fromLatin1(where);
    p.monthFilter = QString::fromLatin1(monthFilter);
    p.kind = kind;
    return p;
}

const char *const kAll = "";
const char *const kIdAboveZero = "ID > 0";

} // namespace

CopiedColumns columnsOf(const QString &table) { return allSets().value(table.toUpper()); }

const QList<TablePass> &fullRun()
{
    static const QList<TablePass> passes = [] {
        QList<TablePass> p;
        p << pass("USUARIO", "USUARIO",
                  {"DELETE FROM USUARIO_PERMISSOES WHERE ID_USUARIO > 0", "DELETE FROM USUARIO WHERE ID > 0"}, kIdAboveZero);
        p << pass("USUARIO_PERMISSOES", "USUARIO_PERMISSOES", {}, "ID_USUARIO > 0");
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
        p << pass("PRODUTOS", "PRODUTOS", {}, kAll, "", PassKind::Products);
        p << pass("PESSOA", "PESSOA",
                  {"DELETE FROM SAIDA_PRODUTO", "DELETE FROM TP_FINALIZACAO", "DELETE FROM SAIDA WHERE ID > 0",
                   "DELETE FROM TELEVENDAS_PRODUTOS WHERE ID_TELEVENDAS > 0",
                   "DELETE FROM TELEVENDAS_ENTREGA WHERE ID_TELEVENDAS > 0",
                   "DELETE FROM TELEVENDAS_FORMA_PAGAMENTO WHERE ID_TELEVENDAS > 0",
                   "DELETE FROM TELEVENDAS WHERE ID > 0", "DELETE FROM PESSOA WHERE ID > 0"},
                  kIdAboveZero);
        p << pass("FORMA_PAGAMENTO", "FORMA_PAGAMENTO",
                  {"DELETE FROM FORMA_PAGAMENTO_DETALHE", "DELETE FROM MOV_CAIXA", "DELETE FROM FORMA_PAGAMENTO"}, kAll);
        p << pass("FORMA_PAGAMENTO_DETALHE", "FORMA_PAGAMENTO_DETALHE", {}, kAll);
        p << pass("MOV_CAIXA", "MOV_CAIXA", {}, kAll, "WHERE DATA BETWEEN :DTI AND :DTF");
        p << pass("ATENDENTE", "ATENDENTE", {"DELETE FROM ATENDENTE WHERE ID > 0"}, kIdAboveZero);
        p << pass("MESA", "MESA", {"DELETE FROM MESA_PRODUTO WHERE ID_MESA > 0", "DELETE FROM MESA WHERE ID > 0"},
                  kIdAboveZero, " AND DATA_ABERTURA BETWEEN :DTI AND :DTF");
        p << pass("MESA_PRODUTO", "MESA_PRODUTO", {}, "ID_MESA > 0", " AND DATA_LANCAMENTO BETWEEN :DTI AND :DTF");
        p << pass("DELIVERY", "DELIVERY",
                  {"DELETE FROM DELIVERY_PRODUTO WHERE ID_DELIVERY > 0", "DELETE FROM DELIVERY WHERE ID > 0"},
                  kIdAboveZero, " AND DATA_ABERTURA BETWEEN :DTI AND :DTF");
        p << pass("DELIVERY_PRODUTO", "DELIVERY_PRODUTO", {}, "ID_DELIVERY > 0",
                  " AND DATA_LANCAMENTO BETWEEN :DTI AND :DTF");
        p << pass("VENDEDOR", "VENDEDOR", {"DELETE FROM VENDEDOR WHERE ID > 0"}, kIdAboveZero);
        p << pass("TELEVENDAS", "TELEVENDAS",
                  {"DELETE FROM TELEVENDAS_PRODUTOS WHERE ID_TELEVENDAS > 0",
                   "DELETE FROM TELEVENDAS_ENTREGA WHERE ID_TELEVENDAS > 0",
                   "DELETE FROM TELEVENDAS_FORMA_PAGAMENTO WHERE ID_TELEVENDAS > 0",
                   "DELETE FROM TELEVENDAS WHERE ID > 0"},
                  kIdAboveZero, " AND DATA BETWEEN :DTI AND :DTF");
        p << pass("TELEVENDAS_PRODUTOS", "TELEVENDAS_PRODUTOS", {}, "ID_TELEVENDAS > 0");
        p << pass("TELEVENDAS_ENTREGA", "TELEVENDAS_ENTREGA", {}, "ID_TELEVENDAS > 0");
        p << pass("TELEVENDAS_FORMA_PAGAMENTO", "TELEVENDAS_FORMA_PAGAMENTO", {}, "ID_TELEVENDAS > 0");
        p << pass("CARGA", "CARGA", {"DELETE FROM CARGA_TELEVENDAS", "DELETE FROM CARGA_PRODUTO", "DELETE FROM CARGA"},
                  kAll);
        p << pass("CARGA_PRODUTO", "CARGA_PRODUTO", {}, kAll);
        p << pass("CARGA_TELEVENDAS", "CARGA_TELEVENDAS", {}, kAll);
        p << pass("SAIDA", "SAIDA", {}, kIdAboveZero, " AND DATA BETWEEN :DTI AND :DTF", PassKind::Sales);
        p.last().orderBy = QStringLiteral("ORDER BY ID");
        p << pass("SAIDA_PRODUTO", "SAIDA_PRODUTO", {}, kAll, "", PassKind::SequenceOnly);
        p << pass("TP_FINALIZACAO", "TP_FINALIZACAO", {}, kAll, "", PassKind::SequenceOnly);
        p << pass("ENTRADA", "ENTRADA", {"DELETE FROM ENTRADA_PRODUTO", "DELETE FROM ENTRADA"}, kAll);
        p << pass("ENTRADA_PRODUTO", "ENTRADA_PRODUTO", {}, kAll);
        p << pass("TRANSFERENCIA", "TRANSFERENCIA", {"DELETE FROM TRANSFERENCIA"}, kAll);
        p << pass("PRODUCAO", "PRODUCAO", {"DELETE FROM PRODUCAO"}, kAll);
        p << pass("MOV_PRODUTO", "MOV_PRODUTO", {"DELETE FROM MOV_PRODUTO"}, "ID_ESTOQUE IS NOT NULL",
                  " AND DATA BETWEEN :DTI AND :DTF");
        p << pass("PRODUTO_ESTOQUE", "PRODUTO_ESTOQUE", {"DELETE FROM PRODUTO_ESTOQUE"}, kAll);
        p << pass("OS", "OS", {"DELETE FROM OS_PRODUTOS", "DELETE FROM OS"}, kAll);
        p << pass("OS_PRODUTOS", "OS_PRODUTOS", {}, kAll);
        // Payables and receivables point at expense types and bank accounts: they go first.
        p << pass("CONTA_CORRENTE", "CONTA_CORRENTE",
                  {"DELETE FROM CONTAS_RECEBER", "DELETE FROM CONTAS_PAGAR", "DELETE FROM DESPESA WHERE ID > 0",
                   "DELETE FROM CONTA_CORRENTE"},
                  kAll);
        p << pass("DESPESA", "DESPESA", {}, kIdAboveZero);
        p << pass("CONTAS_PAGAR", "CONTAS_PAGAR", {}, kAll);
        p << pass("CONTAS_RECEBER", "CONTAS_RECEBER", {}, kAll);
        p << pass("MOV_FINANCEIRO", "MOV_FINANCEIRO", {"DELETE FROM MOV_FINANCEIRO"}, kAll);
        p << pass("MOV_CORRENTISTA", "MOV_CORRENTISTA", {"DELETE FROM MOV_CORRENTISTA"}, kAll);
        p << pass("STATUS", "STATUS", {"DELETE FROM STATUS"}, kAll);
        p << pass("TECNICO", "TECNICO", {"DELETE FROM TECNICO WHERE ID > 0"}, kIdAboveZero);
        p << pass("PARAMETROS", "PARAMETROS", {}, kAll, "", PassKind::Settings);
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
    return QStringLiteral("gen_") + table.toLower() + QStringLiteral("_id");
}

QString sequenceOf(const QString &table) { return table.toLower() + QStringLiteral("_id_seq"); }

static QString selectList(const QString &table, const QSet<QString> &decimals)
{
    // Only the copied columns are read; quoted, so that no column name is taken for a
    // word of the engine's language. Fixed-point columns are read as their decimal
    // text: the driver would hand them over through a floating-point number. Timestamps
    // are read as their wall-clock text: the driver would pass them through the
    // machine's local time, losing those in a daylight-saving gap.
    QStringList cols;
    for (const Column &c : columnsOf(table)) {
        const QString quoted = QLatin1Char('"') + c.name + QLatin1Char('"');
        if (decimals.contains(table.toUpper() + QLatin1Char('.') + c.name))
            cols << QStringLiteral("CAST(%1 AS VARCHAR(40)) AS %1").arg(quoted);
        else
            cols << quoted;
    }
    return cols.join(QStringLiteral(", "));
}

QString sourceSql(const TablePass &pass, bool monthWindow, const QSet<QString> &decimals)
{
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(selectList(pass.table, decimals), pass.table);
    if (!pass.where.isEmpty()) sql += QStringLiteral(" WHERE ") + pass.where;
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
    if (table.compare(QLatin1String("PARAMETROS"), Qt::CaseInsensitive) == 0) {
        QStringList sets;
        for (const QString &n : names) sets << n + QStringLiteral("=:") + n;
        return QStringLiteral("UPDATE PARAMETROS\nSET ") + sets.join(QStringLiteral(", "));
    }
    return QStringLiteral("INSERT INTO %1 (%2)\nVALUES(%3)")
        .arg(table, names.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
}

namespace {

// ---- values ----------------------------------------------------------------------------

[[noreturn]] void notA(const char *what, const QVariant &v)
{
    throw DbError(QStringLiteral("'%1' is not a valid %2 value").arg(v.toString(), QLatin1String(what)));
}

bool isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }

// The next row of a source query. The driver answers "no more rows" to a row it fails
// to fetch as well; that is an error of the run, not the end of the table.
bool fetch(QSqlQuery &q)
{
    if (q.next()) return true;
    const QSqlError e = q.lastError();
    if (e.isValid()) throw DbError((e.databaseText().isEmpty() ? e.text() : e.databaseText()).trimmed());
    return false;
}

QVariant asText(const QVariant &v)
{
    if (isNull(v)) return QString(QLatin1String(""));
    switch (v.typeId()) {
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    default: {
        const QString s = v.toString();
        return s.isNull() ? QString(QLatin1String("")) : s;
    }
    }
}

QVariant asInteger(const QVariant &v)
{
    if (isNull(v)) return qint64(0);
    bool ok = false;
    if (v.typeId() != QMetaType::QString) {
        const qint64 r = v.toLongLong(&ok);
        if (ok) return r;
    }
    const QString s = v.toString().trimmed();
    if (s.isEmpty()) return qint64(0);
    const qint64 r = s.toLongLong(&ok);
    if (ok) return r;
    const double d = s.toDouble(&ok);
    if (ok && d == double(qint64(d))) return qint64(d);
    notA("integer", v);
}

// Digits with an optional minus and a decimal point between digits: the engine's own text for a
// fixed-point value, taken as it is without parsing it.
bool isPlainDecimal(const QString &s)
{
    int i = s.at(0) == QLatin1Char('-') ? 1 : 0, before = 0, after = -1;
    for (; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        if (c >= u'0' && c <= u'9') after < 0 ? ++before : ++after;
        else if (c == u'.' && after < 0) after = 0;
        else return false;
    }
    return before > 0 && after != 0;
}

// A number keeps its exact decimals: the engine hands fixed-point values over as text,
// which the target reads as the same decimal.
QVariant asNumber(const QVariant &v)
{
    if (isNull(v)) return 0.0;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return v;
    default:
        break;
    }
    QString s = v.toString().trimmed();
    if (s.isEmpty()) return 0.0;
    if (isPlainDecimal(s)) return s;
    if (s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('.'))) s.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    s.toDouble(&ok);
    if (!ok) notA("floating point", v);
    return s;
}

// Timestamps arrive as their wall-clock text (see selectList) and are carried as
// wall-clock values: a date-time in a daylight-saving gap keeps its date and time.
QVariant asDate(const QVariant &v)
{
    if (isNull(v)) return nullDate();
    const QDate d = v.typeId() == QMetaType::QDate ? v.toDate() : wallClockOf(v).date();
    return d.isValid() ? QVariant(d) : nullDate();
}

QVariant asTime(const QVariant &v)
{
    if (isNull(v)) return nullTime();
    const QTime t = v.typeId() == QMetaType::QTime ? v.toTime() : wallClockOf(v).time();
    return t.isValid() ? QVariant(t) : nullTime();
}

QVariant asDateTime(const QVariant &v)
{
    if (isNull(v)) return nullDateTime();
    const QDateTime t = wallClockOf(v);
    return t.isValid() ? QVariant(t) : nullDateTime();
}

QVariant convert(const QVariant &v, Kind kind)
{
    switch (kind) {
    case Kind::Text: return asText(v);
    case Kind::Integer: return asInteger(v);
    case Kind::Number: return asNumber(v);
    case Kind::Date: return asDate(v);
    case Kind::Time: return asTime(v);
    case Kind::DateTime: return asDateTime(v);
    }
    return v;
}

// Binds a table's columns from source records; the positions of the columns are found
// once per statement, not per row.
class Binder
{
public:
    explicit Binder(const QString &table) : m_cols(columnsOf(table)) {}

    Params bind(const QSqlRecord &rec)
    {
        if (m_idx.isEmpty()) {
            for (const Column &c : m_cols) {
                int i = rec.indexOf(c.name);
                if (i < 0) throw DbError(QStringLiteral("Field '%1' not found").arg(c.name));
                m_idx << i;
            }
        }
        Params p;
        for (int k = 0; k < m_cols.size(); ++k) p.insert(m_cols.at(k).name, convert(rec.value(m_idx.at(k)), m_cols.at(k).kind));
        return p;
    }

private:
    CopiedColumns m_cols;
    QList<int> m_idx;
};

// ---- the run -----------------------------------------------------------------------------

void pause(int ms)
{
    if (ms <= 0) return;
    if (QCoreApplication::instance()) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    } else {
        QThread::msleep(ms);
    }
}

QString tableOfDelete(const QString &sql)
{
    // "DELETE FROM <table> ..."
    const QStringList words = sql.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.size() >= 3 ? words.at(2).toUpper() : QString();
}

// Nothing is deleted before we know that every table, column, generator and sequence the
// run uses is there: a run that stopped half-way on a missing column would leave the
// target emptied.
struct Catalogue
{
    QSet<QString> decimals; // "TABLE.COLUMN" of the source's fixed-point and timestamp columns
    // The columns the Firebird client library reader still reads as text: fixed-point
    // values kept in a floating-point field (old databases), whose exact decimals only the
    // engine's own text has, and timestamps copied into text columns, which keep the
    // engine's text of them.
    QSet<QString> nativeText;
};

Catalogue checkCatalogues(const QSqlDatabase &source, const QSqlDatabase &target, const QList<TablePass> &passes)
{
    Catalogue cat;
    QSet<QString> &decimals = cat.decimals;
    QSet<QString> srcCols, srcTables, generators, tgtCols, tgtTables, sequences, timestamps;
    {
        QSqlQuery q = execSql(source, QStringLiteral("SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_SCALE, F.RDB$FIELD_TYPE "
                                                     "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"));
        while (q.next()) {
            const QString name = q.value(0).toString().toUpper() + QLatin1Char('.') + q.value(1).toString().toUpper();
            srcTables << q.value(0).toString().toUpper();
            srcCols << name;
            constexpr int kTimestamp = 35, kSmallint = 7, kInteger = 8, kBigint = 16;
            const int type = q.value(3).toInt();
            const bool scaled = q.value(2).toInt() < 0;
            if (scaled || type == kTimestamp) decimals << name;
            if (scaled && type != kSmallint && type != kInteger && type != kBigint) cat.nativeText << name;
            if (type == kTimestamp) timestamps << name;
        }
        QSqlQuery g = execSql(source, QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS"));
        while (g.next()) generators << g.value(0).toString().toUpper();
    }
    {
        QSqlQuery q = execSql(target, QStringLiteral("SELECT upper(table_name), upper(column_name), udt_name FROM information_schema.columns "
                                                     "WHERE table_schema = ANY (current_schemas(false))"));
        while (q.next()) {
            tgtTables << q.value(0).toString();
            tgtCols << q.value(0).toString() + QLatin1Char('.') + q.value(1).toString();
        }
        QSqlQuery s = execSql(target, QStringLiteral("SELECT upper(relname) FROM pg_class WHERE relkind = 'S' AND pg_table_is_visible(oid)"));
        while (s.next()) sequences << s.value(0).toString();
    }
    QStringList missingSrc, missingTgt;
    auto need = [](const QSet<QString> &have, const QString &name, QStringList &missing) {
        if (!have.contains(name) && !missing.contains(name)) missing << name;
    };
    for (const TablePass &p : passes) {
        for (const QString &sql : p.clearing) need(tgtTables, tableOfDelete(sql), missingTgt);
        if (p.restart) {
            need(generators, generatorOf(p.table).toUpper(), missingSrc);
            need(sequences, sequenceOf(p.table).toUpper(), missingTgt);
        }
        if (p.kind == PassKind::SequenceOnly) continue;
        QStringList tables{p.table};
        if (p.kind == PassKind::Sales) tables << QStringLiteral("SAIDA_PRODUTO") << QStringLiteral("TP_FINALIZACAO");
        for (const QString &t : tables) {
            need(srcTables, t, missingSrc);
            need(tgtTables, t, missingTgt);
            for (const Column &c : columnsOf(t)) {
                const QString name = t + QLatin1Char('.') + c.name;
                if (srcTables.contains(t)) need(srcCols, name, missingSrc);
                if (tgtTables.contains(t)) need(tgtCols, name, missingTgt);
            }
        }
    }
    for (const TablePass &p : passes) {
        QStringList tables{p.table};
        if (p.kind == PassKind::Sales) tables << QStringLiteral("SAIDA_PRODUTO") << QStringLiteral("TP_FINALIZACAO");
        for (const QString &t : tables)
            for (const Column &c : columnsOf(t)) {
                const QString name = t + QLatin1Char('.') + c.name;
                if (c.kind == Kind::Text && timestamps.contains(name)) cat.nativeText << name;
            }
    }
    QStringList parts;
    if (!missingSrc.isEmpty()) parts << QStringLiteral("Faltam na base FireBird: ") + missingSrc.join(QStringLiteral(", "));
    if (!missingTgt.isEmpty()) parts << QStringLiteral("Faltam na base PostGre: ") + missingTgt.join(QStringLiteral(", "));
    if (!parts.isEmpty()) throw DbError(parts.join(QLatin1Char('\n')));
    return cat;
}

// The source rows of a pass in chunks: for each table of the chunk its rows as COPY
// lines, and the order in which one statement per row would have written them.
struct SourceChunk
{
    QByteArray copy[3];             // the rows in COPY's text format, converted by kind
    std::vector<qsizetype> ends[3]; // where each row's line ends (after its newline)
    QList<bool> floating[3];        // per column: the source holds a floating-point number
    std::vector<std::pair<int, size_t>> order;
    std::vector<qint64> ids;        // products: each row's id
    std::vector<Params> renames;    // product names to fold in the source
    qint64 sourceRows = 0;          // rows of the pass's own source statement

    size_t rows(int t) const { return ends[t].size(); }
    void endRow(int t) { ends[t].push_back(copy[t].size()); }
    // Nothing read into it yet.
    bool empty() const { return order.empty() && sourceRows == 0; }
};

// A value of a COPY line back as the value the conversion made of it, for the replay
// of a rejected chunk through the plain insert.
QVariant decodeField(const QByteArray &text, Kind kind, bool floating)
{
    if (text.isNull()) {
        switch (kind) {
        case Kind::Date: return nullDate();
        case Kind::Time: return nullTime();
        case Kind::DateTime: return nullDateTime();
        default: return QVariant();
        }
    }
    bool ok = false;
    switch (kind) {
    case Kind::Text: return QString::fromUtf8(text);
    case Kind::Integer: {
        const qint64 v = text.toLongLong(&ok);
        return ok ? QVariant(v) : QVariant(QString::fromUtf8(text));
    }
    case Kind::Number: {
        if (floating) {
            const double d = text.toDouble(&ok);
            if (ok) return d;
        }
        const qint64 v = text.toLongLong(&ok);
        return ok ? QVariant(v) : QVariant(QString::fromUtf8(text));
    }
    case Kind::Date: return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
    case Kind::Time: return QTime::fromString(QString::fromLatin1(text), QStringLiteral("HH:mm:ss.zzz"));
    case Kind::DateTime: return wallClockOf(QString::fromLatin1(text));
    }
    return QVariant();
}

// A table of a chunk, sent with COPY. A chunk that fails is replayed row by row with
// the plain insert, so that the rows before the failing one stay and the failing row
// gives its own error: the end state of one statement per row.
class ChunkTable
{
public:
    explicit ChunkTable(const QString &table) : m_cols(columnsOf(table)), m_rowSql(targetSql(table))
    {
        QStringList names;
        for (const Column &c : m_cols) names << c.name;
        m_copySql = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, names.join(QStringLiteral(", ")));
    }

    const QString &copySql() const { return m_copySql; }
    const QString &rowSql() const { return m_rowSql; }

    // The parameters of rowSql() for row r of table t of the chunk.
    Params rowParams(const SourceChunk &c, int t, size_t r) const
    {
        const qsizetype from = r ? c.ends[t][r - 1] : 0, to = c.ends[t][r] - 1; // without the newline
        const QList<QByteArray> fields = copyRowFields(c.copy[t].constData() + from, to - from);
        Params p;
        for (int k = 0; k < m_cols.size(); ++k)
            p.insert(m_cols.at(k).name, decodeField(fields.value(k), m_cols.at(k).kind, c.floating[t].value(k)));
        return p;
    }

private:
    CopiedColumns m_cols;
    QString m_rowSql, m_copySql;
};

// The rows of one source statement, read with the copied columns of a table converted
// by their kinds: through the Firebird client library when the connection reads UTF-8
// (values go from the engine's buffer to COPY text), else through the Qt driver. Both
// write the same text.
class TableReader
{
public:
    TableReader(const QSqlDatabase &db, bool native, const QString &table, const QString &sql, const Params &params)
        : m_cols(columnsOf(table))
    {
        if (native) {
            m_fb = std::make_unique<FbCursor>(db, sql, params);
            for (const Column &c : m_cols) {
                const int i = m_fb->indexOf(c.name);
                if (i < 0) throw DbError(QStringLiteral("Field '%1' not found").arg(c.name));
                m_src << i;
                m_plan << planOf(i, c.kind);
                m_floating << (m_fb->type(i) == FbCursor::Type::Real);
            }
        } else {
            m_query = execSql(db, sql, params);
            const QSqlRecord rec = m_query.record();
            const QList<int> padded = paddedTextFields(m_query);
            for (const Column &c : m_cols) {
                const int i = rec.indexOf(c.name);
                if (i < 0) throw DbError(QStringLiteral("Field '%1' not found").arg(c.name));
                m_src << i;
                m_padded << padded.contains(i);
                const int type = rec.field(i).metaType().id();
                m_floating << (type == QMetaType::Double || type == QMetaType::Float);
            }
        }
    }

    bool next() { return m_fb ? m_fb->next() : fetch(m_query); }

    // Per column: whether the source holds a floating-point number.
    const QList<bool> &floating() const { return m_floating; }
    int columnOf(const QString &name) const
    {
        for (int k = 0; k < m_cols.size(); ++k)
            if (m_cols.at(k).name == name) return k;
        return -1;
    }

    // Column k of the current row, converted by its kind.
    QVariant converted(int k) const
    {
        if (m_fb) return convert(m_fb->value(m_src.at(k)), m_cols.at(k).kind);
        // CHAR values come without the blanks the driver pads them with.
        const QVariant raw = m_query.value(m_src.at(k));
        return convert(m_padded.at(k) ? withoutPadding(raw) : raw, m_cols.at(k).kind);
    }
    bool isNull(int k) const { return m_fb ? m_fb->isNull(m_src.at(k)) : Migracao::isNull(m_query.value(m_src.at(k))); }
    qint64 integer(int k) const
    {
        if (m_fb && m_plan.at(k) == Plan::Integer && !m_fb->isNull(m_src.at(k))) return m_fb->integer(m_src.at(k));
        return converted(k).toLongLong();
    }

    // The current row as a COPY line.
    void appendRow(QByteArray &out) const
    {
        for (int k = 0; k < m_cols.size(); ++k) {
            if (k) out.append('\t');
            if (m_fb) appendNative(out, k);
            else appendCopyField(out, converted(k));
        }
        out.append('\n');
    }

private:
    // How a column goes from the engine's buffer to COPY text. Each way writes what the
    // conversion by kind (convert) would: NULL text is empty, a NULL number 0, a NULL
    // date \N, fixed-point values their exact decimals. Anything else takes the value.
    enum class Plan { Text, Integer, Decimal, Date, Time, DateTime, Value };

    Plan planOf(int i, Kind kind) const
    {
        using T = FbCursor::Type;
        const T t = m_fb->type(i);
        switch (kind) {
        case Kind::Text: return t == T::Text ? Plan::Text : Plan::Value;
        case Kind::Integer: return t == T::Integer && m_fb->scale(i) == 0 ? Plan::Integer : Plan::Value;
        case Kind::Number:
            if (t != T::Integer) return Plan::Value;
            return m_fb->scale(i) == 0 ? Plan::Integer : Plan::Decimal;
        case Kind::Date: return t == T::Date || t == T::Timestamp ? Plan::Date : Plan::Value;
        case Kind::Time: return t == T::Time || t == T::Timestamp ? Plan::Time : Plan::Value;
        case Kind::DateTime: return t == T::Date || t == T::Timestamp ? Plan::DateTime : Plan::Value;
        }
        return Plan::Value;
    }

    void appendNative(QByteArray &out, int k) const
    {
        const int i = m_src.at(k);
        const FbCursor &fb = *m_fb;
        const bool null = fb.isNull(i);
        switch (m_plan.at(k)) {
        case Plan::Text: {
            if (null) return;
            qsizetype n = 0;
            const char *p = fb.text(i, n);
            for (qsizetype j = 0; j < n; ++j) {
                if (uchar(p[j]) >= 0x80) {
                    // Through a QString, so that bytes that are not UTF-8 arrive as the Qt driver would give them.
                    const QByteArray utf8 = QString::fromUtf8(p, n).toUtf8();
                    appendCopyText(out, utf8.constData(), utf8.size());
                    return;
                }
            }
            appendCopyText(out, p, n);
            return;
        }
        case Plan::Integer:
            if (null) out.append('0');
            else out.append(QByteArray::number(fb.integer(i)));
            return;
        case Plan::Decimal:
            if (null) out.append('0');
            else appendScaledDecimal(out, fb.integer(i), fb.scale(i));
            return;
        case Plan::Date:
            if (null) out.append("\\N");
            else if (!appendCopyDate(out, fb.date(i))) break;
            return;
        case Plan::Time:
            if (null) out.append("\\N");
            else appendCopyTime(out, fb.time(i));
            return;
        case Plan::DateTime:
            if (null) {
                out.append("\\N");
                return;
            }
            if (!appendCopyDate(out, fb.date(i))) break;
            out.append(' ');
            appendCopyTime(out, fb.type(i) == FbCursor::Type::Timestamp ? fb.time(i) : QTime(0, 0));
            return;
        case Plan::Value: break;
        }
        appendCopyField(out, converted(k));
    }

    CopiedColumns m_cols;
    std::unique_ptr<FbCursor> m_fb;
    QSqlQuery m_query;
    QList<int> m_src;
    QList<Plan> m_plan;
    QList<bool> m_padded, m_floating;
};

// The items (or payments) of a run of sales, read in sale order: for the sales of a key
// range, one ordered query, walked along with the sales. Ranges are bounded so that the
// engine never sorts a whole table at once.
class ChildReader
{
public:
    ChildReader(const QSqlDatabase &db, bool native, const QString &table, const QSet<QString> &asText)
        : m_db(db), m_native(native), m_table(table)
    {
        m_select = QStringLiteral("SELECT %1 FROM %2 WHERE ID_SAIDA BETWEEN :A AND :B\nORDER BY ID_SAIDA, ID")
                       .arg(selectList(table, asText), table);
    }

    // Adds the rows of sale `saida` to table t of the chunk; sales come in ascending key order.
    void read(qint64 saida, SourceChunk &c, int t)
    {
        if (!m_rows || saida > m_hi) open(saida);
        while (m_valid && m_current < saida) advance();
        while (m_valid && m_current == saida) {
            if (c.floating[t].isEmpty()) c.floating[t] = m_rows->floating();
            c.order.emplace_back(t, c.rows(t));
            m_rows->appendRow(c.copy[t]);
            c.endRow(t);
            advance();
        }
    }

private:
    static constexpr qint64 kRange = 25000;

    void open(qint64 from)
    {
        m_hi = from + kRange - 1;
        m_rows.reset(); // the previous range's cursor ends first
        m_rows = std::make_unique<TableReader>(m_db, m_native, m_table, m_select,
                                               Params{{QStringLiteral("A"), from}, {QStringLiteral("B"), m_hi}});
        m_saidaCol = m_rows->columnOf(QStringLiteral("ID_SAIDA"));
        if (m_saidaCol < 0) throw DbError(QStringLiteral("Field 'ID_SAIDA' not found"));
        advance();
    }

    void advance()
    {
        m_valid = m_rows->next();
        if (m_valid) m_current = m_rows->integer(m_saidaCol);
    }

    QSqlDatabase m_db;
    bool m_native;
    QString m_table, m_select;
    std::unique_ptr<TableReader> m_rows;
    bool m_valid = false;
    qint64 m_hi = 0, m_current = 0;
    int m_saidaCol = -1;
};

// Reads a pass's source on a thread of its own, through a connection of its own, so that
// the next chunk is read while the target works on the previous one. At most a few
// chunks wait at a time; the rows read before a failing one are still written, then the
// failure ends the pass.
class ChunkProducer
{
public:
    using Feed = BackgroundReader<SourceChunk>::Feed;
    // Runs on the reader's thread: fills out.current() and hands each chunk over with
    // out.push(), leaving when it returns false.
    using Fill = std::function<void(const QSqlDatabase &db, Feed &out)>;

    ChunkProducer(const QSqlDatabase &like, Fill fill) : m_reader(like, QStringLiteral("conFBLeitura"), 3)
    {
        m_reader.start(std::move(fill), true);
    }

    // The next chunk; false at the end. Rethrows the reader's failure.
    bool next(SourceChunk &out) { return m_reader.next(out); }

private:
    BackgroundReader<SourceChunk> m_reader;
};

class Run
{
public:
    Run(const QSqlDatabase &source, const QSqlDatabase &sourceWrite, const QSqlDatabase &target, const Options &o,
        Progress &progress)
        : m_source(source), m_sourceWrite(sourceWrite), m_target(target), m_opt(o), m_progress(progress),
          m_engine(source, target, progress, qMax(1, o.batchSize))
    {
        m_pauseMs = o.pausaMs >= 0 ? o.pausaMs : Defaults::value(QStringLiteral("Migracao/pausaMs"), QStringLiteral("1000")).toInt();
    }

    void execute()
    {
        const QList<TablePass> &passes = m_opt.cep ? cepRun() : fullRun();
        if (!m_opt.cep) {
            // The month window is read before anything is deleted: a field that holds no
            // number would otherwise stop the run after the first tables were emptied.
            bool ok = false;
            m_meses = m_opt.qtdMeses.toInt(&ok);
            if (!ok) throw DbError(QStringLiteral("'%1' is not a valid integer value").arg(m_opt.qtdMeses));
        }
        m_cat = checkCatalogues(m_source, m_target, passes);
        m_native = !m_opt.viaDriver && FbCursor::readsUtf8(m_source);

        for (const TablePass &p : passes) runPass(p);
        if (!m_opt.cep) m_engine.target(QStringLiteral("UPDATE PESSOA SET CANCELADO=CANCELADO"));
        m_progress.setCaption(QStringLiteral("Fim!"));
    }

private:
    bool monthWindow(const TablePass &p) const { return m_meses > 0 && !p.monthFilter.isEmpty(); }

    Params sourceParams(const TablePass &p) const
    {
        if (!monthWindow(p)) return {};
        return {{QStringLiteral("DTI"), m_opt.hoje.addDays(-30 * qint64(m_meses))}, {QStringLiteral("DTF"), m_opt.hoje}};
    }

    void runPass(const TablePass &p)
    {
        const QString caption = QStringLiteral("Inserindo Tabela ") + p.label + QStringLiteral("...");
        if (p.clearBeforeLabel) clear(p);
        m_progress.setCaption(caption);
        if (!p.clearBeforeLabel) clear(p);

        switch (p.kind) {
        case PassKind::Rows: copyRows(p, caption, false); break;
        case PassKind::Products: copyRows(p, caption, true); break;
        case PassKind::Sales: copySales(p, caption); break;
        case PassKind::Settings: copySettings(p, caption); break;
        case PassKind::SequenceOnly: break;
        }
        if (p.restart) restartFromGenerator(p.table);
        m_progress.setMaximum(0);
        pause(m_pauseMs);
    }

    void clear(const TablePass &p)
    {
        for (const QString &sql : p.clearing) m_engine.target(sql);
    }

    void restartFromGenerator(const QString &table)
    {
        const QVariant v = scalarSql(m_source, QStringLiteral("select gen_id(%1,0)+1 as gen_id from rdb$database").arg(generatorOf(table)));
        bool ok = false;
        const qint64 next = v.toLongLong(&ok);
        if (!ok) throw DbError(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
        m_engine.target(QStringLiteral("ALTER SEQUENCE %1 RESTART WITH %2").arg(sequenceOf(table)).arg(next));
    }

    // Sizes the progress bar from the source statement; false when it has no rows.
    bool sizeProgress(const QString &caption, const QString &select, const Params &params)
    {
        m_progress.setCaption(caption);
        m_progress.setPosition(0);
        const qint64 total = m_engine.countRows(select, params);
        m_progress.setMaximum(total);
        return total > 0;
    }

    // Sends a chunk with COPY, in a transaction of its own. True when it was committed;
    // false, with nothing of it committed, when the target rejected it.
    bool copyChunk(const std::vector<ChunkTable *> &tables, const SourceChunk &c, QString &error)
    {
        if (!m_copy) m_copy = std::make_unique<CopyIn>(m_target);
        std::vector<CopyIn::Part> parts;
        for (size_t t = 0; t < tables.size(); ++t) parts.push_back({tables[t]->copySql(), &c.copy[t]});
        return m_copy->send(parts, error);
    }

    // Sends a chunk; when it fails, replays its rows one by one in `order` (table, row),
    // which ends with the failing row's error.
    void sendChunk(BatchWriter &w, const std::vector<ChunkTable *> &tables, const std::vector<int> &rowStmts,
                   const SourceChunk &c)
    {
        QString error;
        if (copyChunk(tables, c, error)) return;
        for (const auto &[t, r] : c.order) w.add(rowStmts[t], tables[t]->rowParams(c, t, r));
        w.flush();
    }

    void copyRows(const TablePass &p, const QString &caption, bool products);
    void copySales(const TablePass &p, const QString &caption);

    void copySettings(const TablePass &p, const QString &caption)
    {
        auto binder = std::make_shared<Binder>(p.table);
        const QString sql = targetSql(p.table);
        EntityPass ep;
        ep.caption = caption;
        ep.sourceSql = sourceSql(p, false, m_cat.decimals);
        ep.write = [binder, sql](const SourceRow &row, RowWriter &w) { w.exec(sql, binder->bind(row.record())); };
        m_engine.run(ep);
    }

    // ---- products --------------------------------------------------------------------

    struct QueuedProduct
    {
        qint64 id;
        Params params;
    };

    void flushProducts(BatchWriter &w, int stmt, std::vector<QueuedProduct> &queued, QSet<qint64> &committed);
    void report(const QString &text)
    {
        if (m_opt.report) m_opt.report(text);
        else Messages::error(text);
    }

    QSqlDatabase m_source, m_sourceWrite, m_target;
    const Options &m_opt;
    Progress &m_progress;
    PassEngine m_engine;
    std::unique_ptr<CopyIn> m_copy;
    int m_meses = 0;
    int m_pauseMs = 1000;
    bool m_native = false; // the source is read through the Firebird client library
    Catalogue m_cat;
};

void Run::copyRows(const TablePass &p, const QString &caption, bool products)
{
    const QString select = sourceSql(p, monthWindow(p), m_cat.decimals);
    const Params sourceParams = this->sourceParams(p);
    if (!sizeProgress(caption, select, sourceParams)) return;

    BatchWriter &w = m_engine.writer();
    ChunkTable chunk(p.table);
    const int rowStmt = w.statement(chunk.rowSql());
    const int batch = m_opt.batchSize;
    const bool native = m_native;
    const QString readSql = native ? sourceSql(p, monthWindow(p), m_cat.nativeText) : select;

    ChunkProducer producer(m_source, [=](const QSqlDatabase &db, ChunkProducer::Feed &out) {
        TableReader src(db, native, p.table, readSql, sourceParams);
        const int nameIdx = src.columnOf(QStringLiteral("NOME")), fullIdx = src.columnOf(QStringLiteral("NOMECOMPLETO"));
        const int idIdx = src.columnOf(QStringLiteral("ID"));
        while (src.next()) {
            SourceChunk &c = out.current();
            if (c.floating[0].isEmpty()) c.floating[0] = src.floating();
            if (products) {
                // The names are folded in the source; the copy keeps them as they were.
                const QString nome = src.converted(nameIdx).toString(), completo = src.converted(fullIdx).toString();
                const QString nomeNovo = TiraAcentos(nome), completoNovo = TiraAcentos(completo);
                const qint64 id = src.integer(idIdx);
                if (src.isNull(nameIdx) || src.isNull(fullIdx) || nomeNovo != nome || completoNovo != completo)
                    c.renames.push_back({{QStringLiteral("NOME"), nomeNovo},
                                         {QStringLiteral("NOMECOMPLETO"), completoNovo},
                                         {QStringLiteral("ID"), id}});
                c.ids.push_back(id);
            }
            c.order.emplace_back(0, c.rows(0));
            src.appendRow(c.copy[0]);
            c.endRow(0);
            ++c.sourceRows;
            if (int(c.rows(0)) >= batch && !out.push()) return;
        }
    });

    QSet<qint64> committed;
    const QString renameSql = QStringLiteral("UPDATE PRODUTOS\nSET NOME=:NOME,NOMECOMPLETO=:NOMECOMPLETO\nWHERE ID=:ID");
    qint64 n = 0;
    SourceChunk c;
    while (producer.next(c)) {
        if (products && !c.renames.empty()) {
            // One transaction per chunk; the statement is prepared inside it.
            const bool tx = m_sourceWrite.transaction();
            try {
                PreparedSql rename(m_sourceWrite, renameSql);
                for (const Params &r : c.renames) rename.exec(r);
            } catch (...) {
                if (tx) m_sourceWrite.commit(); // the names folded so far stay
                throw;
            }
            if (tx && !m_sourceWrite.commit()) throw DbError(m_sourceWrite.lastError().text());
        }
        if (!products) {
            sendChunk(w, {&chunk}, {rowStmt}, c);
        } else {
            QString error;
            if (copyChunk({&chunk}, c, error)) {
                for (const qint64 id : c.ids) committed.insert(id);
            } else {
                // A product the target rejects is reported and left out; the others go in.
                std::vector<QueuedProduct> queued;
                for (size_t r = 0; r < c.rows(0); ++r) queued.push_back({c.ids[r], chunk.rowParams(c, 0, r)});
                flushProducts(w, rowStmt, queued, committed);
            }
        }
        n += c.sourceRows;
        m_progress.setPosition(n);
    }
}

// Writes the queued products one statement each. A product the target rejects is
// reported with its id and left out; the products before it are committed and the ones
// after it are sent again.
void Run::flushProducts(BatchWriter &w, int stmt, std::vector<QueuedProduct> &queued, QSet<qint64> &committed)
{
    while (!queued.empty()) {
        for (const QueuedProduct &q : queued) w.add(stmt, q.params);
        try {
            w.flush();
            for (const QueuedProduct &q : queued) committed.insert(q.id);
            queued.clear();
            return;
        } catch (const DbError &e) {
            // The writer committed the rows before the failing one: find it by asking
            // the target which of the batch's products it holds now.
            QStringList ids;
            for (const QueuedProduct &q : queued) ids << QString::number(q.id);
            QSet<qint64> onTarget;
            QSqlQuery q = m_engine.target(QStringLiteral("SELECT ID FROM PRODUTOS WHERE ID = ANY (CAST(:IDS AS bigint[]))"),
                                          {{QStringLiteral("IDS"), QLatin1Char('{') + ids.join(QLatin1Char(',')) + QLatin1Char('}')}});
            while (q.next()) onTarget.insert(q.value(0).toLongLong());
            QSet<qint64> seen;
            size_t failed = queued.size();
            for (size_t i = 0; i < queued.size(); ++i) {
                const qint64 id = queued[i].id;
                if (committed.contains(id) || seen.contains(id) || !onTarget.contains(id)) {
                    failed = i;
                    break;
                }
                seen.insert(id);
            }
            if (failed == queued.size()) {
                // Not a row's failure (the commit itself): every row is there.
                for (const QueuedProduct &p : queued) committed.insert(p.id);
                queued.clear();
                throw;
            }
            for (size_t i = 0; i < failed; ++i) committed.insert(queued[i].id);
            report(e.text() + QStringLiteral(" - ") + QString::number(queued[failed].id));
            queued.erase(queued.begin(), queued.begin() + failed + 1);
        }
    }
}

// Each sale goes with its items and payments. A chunk of sales is one statement that
// inserts the sales, their items and their payments; a failing chunk is replayed in
// the order sale, its items, its payments, next sale.
void Run::copySales(const TablePass &p, const QString &caption)
{
    const QString select = sourceSql(p, monthWindow(p), m_cat.decimals);
    const Params sourceParams = this->sourceParams(p);
    if (!sizeProgress(caption, select, sourceParams)) return;

    BatchWriter &w = m_engine.writer();
    ChunkTable sales(p.table);
    ChunkTable items(QStringLiteral("SAIDA_PRODUTO"));
    ChunkTable payments(QStringLiteral("TP_FINALIZACAO"));
    const std::vector<int> rowStmts = {w.statement(sales.rowSql()), w.statement(items.rowSql()), w.statement(payments.rowSql())};
    const std::vector<ChunkTable *> tables = {&sales, &items, &payments};
    const int batch = m_opt.batchSize;
    const bool native = m_native;
    const QSet<QString> asText = native ? m_cat.nativeText : m_cat.decimals;
    const QString readSql = sourceSql(p, monthWindow(p), asText);

    ChunkProducer producer(m_source, [=](const QSqlDatabase &db, ChunkProducer::Feed &out) {
        TableReader src(db, native, p.table, readSql, sourceParams);
        ChildReader itemReader(db, native, QStringLiteral("SAIDA_PRODUTO"), asText);
        ChildReader paymentReader(db, native, QStringLiteral("TP_FINALIZACAO"), asText);
        while (src.next()) {
            SourceChunk &c = out.current();
            if (c.floating[0].isEmpty()) c.floating[0] = src.floating();
            const qint64 id = src.integer(0);
            c.order.emplace_back(0, c.rows(0));
            src.appendRow(c.copy[0]);
            c.endRow(0);
            itemReader.read(id, c, 1);
            paymentReader.read(id, c, 2);
            ++c.sourceRows;
            if (int(c.rows(0)) >= batch && !out.push()) return;
        }
    });

    qint64 n = 0;
    SourceChunk c;
    while (producer.next(c)) {
        sendChunk(w, tables, rowStmts, c);
        n += c.sourceRows;
        m_progress.setPosition(n);
    }
}

} // namespace

void run(const QSqlDatabase &source, const QSqlDatabase &sourceWrite, const QSqlDatabase &target, const Options &options,
         Progress &progress)
{
    Run r(source, sourceWrite, target, options, progress);
    r.execute();
}

} // namespace Migracao
