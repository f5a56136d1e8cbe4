/*
 * Builds throwaway source databases for the BM tests: a Firebird file in WIN1252 shaped like BM,
 * and a PostgreSQL database shaped like Germantech. Both are given the same BM sales tables, so
 * the sales helpers and the tests run unchanged on either. A test first creates a source with
 * newBmFile or newGermantechDb and opens its own connection to it. It then fills the source with
 * bmSaida, bmItem and bmPagamento, which write rows through insert. The text overloads turn query
 * rows into one plain string, so expected and actual rows compare with a single EXPECT_EQ and show
 * readable differences.
 */
#include "BmFixture.h"

#include "SysPdvFixture.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <QTime>

namespace fx {

namespace {
}

// Creates SAIDA, SAIDA_PRODUTO and SAIDA_FORMAPAG with the columns the sales helpers below fill;
// PRODUTO is added only when withProduto is true.
void createBmSalesTables(QSqlDatabase db, bool withProduto)
{
    ts::execAll(db, {
                        QStringLiteral("CREATE TABLE SAIDA (ID INTEGER, numero INTEGER, total NUMERIC(15,2), eliminado CHAR(1), data DATE, "
                                       "id_cliente INTEGER, DESCONTO_ACRESCIMO NUMERIC(15,2), usuario INTEGER, terminal VARCHAR(20), serie VARCHAR(5), "
                                       "ipi NUMERIC(15,2), outrasdespesas NUMERIC(15,2), seguro NUMERIC(15,2), frete NUMERIC(15,2), "
                                       "totalprodutos NUMERIC(15,2), valoricms NUMERIC(15,2), baseicms NUMERIC(15,2), protocolonfe VARCHAR(30), "
                                       "chavenfe VARCHAR(50), tipo VARCHAR(5), eliminadopor INTEGER, hora TIME, cpf_cnpj VARCHAR(20))"),
                        QStringLiteral("CREATE TABLE SAIDA_PRODUTO (ID INTEGER, ID_SAIDA INTEGER, ID_PRODUTO INTEGER, QUANT NUMERIC(15,3), "
                                       "PRECO NUMERIC(15,4), TOTAL NUMERIC(15,2), ORDEM INTEGER, ID_VENDEDOR INTEGER, CSTPIS VARCHAR(3), "
                                       "ALIQUOTAICMS NUMERIC(9,2), VALORBASE NUMERIC(15,2), CFOP VARCHAR(5), CST VARCHAR(3), CANCELADO CHAR(1), "
                                       "DESCONTO NUMERIC(15,2))"),
                        QStringLiteral("CREATE TABLE SAIDA_FORMAPAG (ID_SAIDA INTEGER, ID_FORMAPAG INTEGER, VALOR NUMERIC(15,2))"),
                    });
    if (withProduto)
        ts::exec(db, QStringLiteral("CREATE TABLE PRODUTO (id INTEGER, codigo VARCHAR(20), preco_compra NUMERIC(15,4), nome VARCHAR(100), "
                                    "unidade VARCHAR(6), cest VARCHAR(10), codigoncm VARCHAR(10))"));
}

// Creates a new Firebird file with WIN1252 text and returns its path, not a connection; tests open
// their own connection with ts::firebird.
QString newBmFile()
{
    const QString path = ts::newFirebirdFile(QStringLiteral("bm"), QStringLiteral("WIN1252"));
    QSqlDatabase db = ts::firebird(path);
    // registropreco is read by the supplier-reference import, and MOVIMENTO is the table the BM
    // window test drops to make a run fail.
    ts::execAll(db, {
                        QStringLiteral("CREATE TABLE NATOPERACAO (ID INTEGER, natureza VARCHAR(60), tipo VARCHAR(20), subtipo VARCHAR(20), cfop VARCHAR(10), "
                                       "cstpiscofins VARCHAR(3), destacaimposto CHAR(1), movestoque CHAR(1), eliminado CHAR(1), cst VARCHAR(3), "
                                       "atualizacusto CHAR(1), precocompra CHAR(1))"),
                        QStringLiteral("CREATE TABLE VENDEDOR (ID INTEGER, NOME VARCHAR(60), COMISSAO NUMERIC(9,2), ELIMINADO VARCHAR(1))"),
                        QStringLiteral("CREATE TABLE USUARIOS (ID INTEGER, LOGIN VARCHAR(30), ELIMINADO CHAR(1), ID_VENDEDOR INTEGER)"),
                        QStringLiteral("CREATE TABLE FORMAPAG (ID INTEGER, FORMAPAG VARCHAR(40), TIPO INTEGER, ELIMINADO CHAR(1), CNPJINTEGRA VARCHAR(20), "
                                       "PERCDESCPADRAO NUMERIC(9,2))"),
                        QStringLiteral("CREATE TABLE SECAO (ID INTEGER, SECAO VARCHAR(40), ELIMINADO CHAR(1))"),
                        QStringLiteral("CREATE TABLE GRUPO (ID INTEGER, GRUPO VARCHAR(40), ELIMINADO CHAR(1), ID_SECAO INTEGER)"),
                        QStringLiteral("CREATE TABLE FABRICANTE (ID INTEGER, FABRICANTE VARCHAR(60))"),
                        QStringLiteral("CREATE TABLE PESSOA (ID INTEGER, CNPJ_CPF VARCHAR(20), NOME VARCHAR(100), FONE VARCHAR(20), FONE2 VARCHAR(20), "
                                       "CELULAR3 VARCHAR(20), NUMERO_CARTAO VARCHAR(30), RUA VARCHAR(60), NUMERO VARCHAR(10), PONTOREFERENCIA VARCHAR(50), "
                                       "OBSERVACOES VARCHAR(200), CEP VARCHAR(10), BAIRRO VARCHAR(80), CIDADE VARCHAR(80), CLIENTE CHAR(1), "
                                       "TRANSPORTADORA CHAR(1), FORNECEDOR CHAR(1), DT_NASCIMENTO DATE, INSC_ESTADUAL VARCHAR(20), COD_MUN VARCHAR(7), "
                                       "COD_PAIS VARCHAR(4), PAIS VARCHAR(20), UF CHAR(2), EMAIL VARCHAR(60), DESCONTOPADRAO NUMERIC(9,2), "
                                       "COMPLEMENTO VARCHAR(40), NOME_FANTASIA VARCHAR(60), DDD VARCHAR(3), MULTA NUMERIC(9,2), JUROS NUMERIC(9,2), "
                                       "SALDO NUMERIC(15,2), CONTATO VARCHAR(80), PORTADOR VARCHAR(40), COBRUA VARCHAR(60), COBNUMERO VARCHAR(10), "
                                       "COBCEP VARCHAR(10), COBBAIRRO VARCHAR(50), COBCIDADE VARCHAR(50), COBCOMPLEMENTO VARCHAR(40), COBUF CHAR(2), "
                                       "LIMITECREDITO NUMERIC(15,2), TIPOPESSOA VARCHAR(1), INSCRITONOSIMPLES CHAR(1), CORRENTISTA CHAR(1), "
                                       "ELIMINADO CHAR(1))"),
                        QStringLiteral("CREATE TABLE PRODUTO (ID INTEGER, ID_GRUPO INTEGER, NOME VARCHAR(100), CODIGO VARCHAR(20), PRECO_VENDA NUMERIC(15,2), "
                                       "PRECO_COMPRA NUMERIC(15,4), ELIMINADO CHAR(1), FRETECOMPRA NUMERIC(9,2), CUSTO_TOTAL NUMERIC(15,4), "
                                       "OUTRASDESPESAS NUMERIC(9,2), MARKUP NUMERIC(9,2), PRECO_SUGERIDO NUMERIC(15,2), UNIDADE VARCHAR(6), "
                                       "PRAZOVALIDADE INTEGER, ESTOQUE_MINIMO NUMERIC(15,3), PONTOREPOSLJ INTEGER, PRECO_VENDA2 NUMERIC(15,2), "
                                       "PRECO_VENDA3 NUMERIC(15,2), PRECO_VENDA4 NUMERIC(15,2), PRECO_VENDA5 NUMERIC(15,2), LOCALIZACAO VARCHAR(20), "
                                       "PALAVRACHAVE VARCHAR(60), RENDIMENTO NUMERIC(9,3), DESCONTOMAX NUMERIC(9,2), CODIGONCM VARCHAR(10), "
                                       "PISCREDITO NUMERIC(9,4), PISDEBITO NUMERIC(9,4), COFINSCREDITO NUMERIC(9,4), COFINSDEBITO NUMERIC(9,4), "
                                       "IPICOMPRA NUMERIC(9,2), ICMSVENDA NUMERIC(9,2), REDUCAOICMS NUMERIC(9,2), CST VARCHAR(3), CFOPSI VARCHAR(5), "
                                       "CSOSN VARCHAR(3), ALIQCREDITO NUMERIC(9,2), CFOPEI VARCHAR(5), CFOPEE VARCHAR(5), CFOPSE VARCHAR(5), "
                                       "CSTPISENTRADA VARCHAR(2), CSTPISSAIDA VARCHAR(2), PERC_TRIB_FED NUMERIC(9,2), PERC_TRIB_EST NUMERIC(9,2), "
                                       "PERC_TRIB_MUN NUMERIC(9,2), CEST VARCHAR(10), ID_FORNECEDOR INTEGER, ID_FABRICANTE INTEGER, REFERENCIA VARCHAR(30), "
                                       "CUSTOVENDA1 NUMERIC(9,2), CUSTOVENDA2 NUMERIC(9,2), CUSTOVENDA3 NUMERIC(9,2), CUSTOVENDA4 NUMERIC(9,2), "
                                       "CUSTOVENDA5 NUMERIC(9,2), CUSTOFINANCEIRO NUMERIC(9,2), BASEFRETE NUMERIC(9,2), ICMSFRETE NUMERIC(9,2), "
                                       "LUCROVENDA NUMERIC(9,2), CUSTO_LIQUIDO NUMERIC(15,4), CUSTO_MEDIO NUMERIC(15,4), REAJUSTA_AUTO CHAR(1), "
                                       "FATORENTRADA NUMERIC(9,3), DIVISORENTRADA NUMERIC(9,3))"),
                        QStringLiteral("CREATE TABLE PRODUTO_ESTOQUE (ID_PRODUTO INTEGER, LOJA NUMERIC(15,3), DEPOSITO NUMERIC(15,3), "
                                       "INDUSTRIA NUMERIC(15,3), AVARIA NUMERIC(15,3))"),
                        QStringLiteral("CREATE TABLE MOVIMENTO (ID INTEGER, ID_PRODUTO INTEGER, DATA DATE)"),
                        QStringLiteral("CREATE TABLE registropreco (id INTEGER, id_pessoa INTEGER, id_produto INTEGER, referencia_fornecedor VARCHAR(30), "
                                       "preco NUMERIC(15,4), fatorentrada NUMERIC(9,3), divisorentrada NUMERIC(9,3))"),
                    });
    // false here because PRODUTO was already created above with BM's own columns, and a second
    // CREATE TABLE PRODUTO would fail on the existing table.
    createBmSalesTables(db, false);
    return path;
}

// Returns the new database's name rather than a path. PRODUTO holds both the Germantech columns
// and lowercase BM-named ones such as codigo and preco_compra. PRODUTOFORNECEDOR's SERIAL id lets
// rows be inserted without one.
QString newGermantechDb()
{
    const QString name = ts::newPgDatabase(QStringLiteral("germantech"));
    QSqlDatabase db = ts::pg(name);
    ts::execAll(db, {
                        QStringLiteral("CREATE TABLE MARCA (ID INTEGER, DESCRICAO VARCHAR(60))"),
                        QStringLiteral("CREATE TABLE clientefornecedor (ID INTEGER, CPFCNPJ VARCHAR(20), RAZAOSOCIAL VARCHAR(100), CELULAR VARCHAR(12), "
                                       "TELEFONE VARCHAR(12), ENDERECO VARCHAR(60), NUMERO VARCHAR(10), REFERENCIA VARCHAR(50), CEP VARCHAR(10), "
                                       "BAIRRO VARCHAR(80), DATACADASTRO TIMESTAMP, INSCRICAOESTADUAL VARCHAR(20), MUNICIPIO_ID INTEGER, "
                                       "EMAIL VARCHAR(60), COMPLEMENTO VARCHAR(40), NOMEFANTASIA VARCHAR(60))"),
                        QStringLiteral("CREATE TABLE PRODUTO (ID INTEGER, MARCA_ID INTEGER, DESCRICAO VARCHAR(100), EANCOMERCIAL VARCHAR(20), "
                                       "VALORUNITARIOCOMERCIAL NUMERIC(15,2), VALORCOMPRA NUMERIC(15,4), ATIVO BOOLEAN, PERCENTUALLUCRO NUMERIC(9,2), "
                                       "NCM VARCHAR(10), CEST VARCHAR(10), QUANTIDADEMINIMA NUMERIC(15,3), codigo VARCHAR(20), preco_compra NUMERIC(15,4), "
                                       "nome VARCHAR(100), unidade VARCHAR(6), codigoncm VARCHAR(10))"),
                        QStringLiteral("CREATE TABLE PRODUTOFORNECEDOR (ID SERIAL, PRODUTO_ID INTEGER, CLIENTEFORNECEDOR_ID INTEGER, "
                                       "CODIGOINTERNOFORNECEDOR VARCHAR(30))"),
                    });
    // Also false, since this database's PRODUTO already exists with its own mixed set of columns.
    createBmSalesTables(db, false);
    return name;
}

// Writes one sale with eliminado always 'N' and totalprodutos repeating total. Client 7, user 2,
// the terminal, ICMS 1.8 on a base of 10.0 and the CPF are fixed. Columns not listed, such as ipi
// and frete, stay NULL.
void bmSaida(QSqlDatabase db, const BmSaida &s)
{
    insert(db, QStringLiteral("SAIDA"),
           {QStringLiteral("ID"), QStringLiteral("numero"), QStringLiteral("total"), QStringLiteral("eliminado"), QStringLiteral("data"), QStringLiteral("id_cliente"), QStringLiteral("DESCONTO_ACRESCIMO"),
            QStringLiteral("usuario"), QStringLiteral("terminal"), QStringLiteral("serie"), QStringLiteral("totalprodutos"), QStringLiteral("valoricms"), QStringLiteral("baseicms"), QStringLiteral("chavenfe"),
            QStringLiteral("tipo"), QStringLiteral("hora"), QStringLiteral("cpf_cnpj")},
           {s.id, s.numero, s.total, QStringLiteral("N"), s.data, 7, s.descontoAcrescimo, 2, QStringLiteral("CAIXA 01"), s.serie, s.total, 1.8,
            10.0, s.chave, s.tipo, s.hora, QStringLiteral("12345678909")});
}

// TOTAL is derived as quant × preco: 2 × 3.5 gives 7.0. ORDEM reuses the item id, while seller 3,
// CST PIS 01, CFOP 5102, CST 000, not cancelled and a 0.5 discount are fixed. idProduto is a
// QVariant, so it can also be written as NULL.
void bmItem(QSqlDatabase db, int id, int idSaida, QVariant idProduto, double quant, double preco, double valorBase,
            double aliquota)
{
    insert(db, QStringLiteral("SAIDA_PRODUTO"),
           {QStringLiteral("ID"), QStringLiteral("ID_SAIDA"), QStringLiteral("ID_PRODUTO"), QStringLiteral("QUANT"), QStringLiteral("PRECO"), QStringLiteral("TOTAL"), QStringLiteral("ORDEM"), QStringLiteral("ID_VENDEDOR"),
            QStringLiteral("CSTPIS"), QStringLiteral("ALIQUOTAICMS"), QStringLiteral("VALORBASE"), QStringLiteral("CFOP"), QStringLiteral("CST"), QStringLiteral("CANCELADO"), QStringLiteral("DESCONTO")},
           {id, idSaida, idProduto, quant, preco, quant * preco, id, 3, QStringLiteral("01"), aliquota, valorBase, QStringLiteral("5102"), QStringLiteral("000"),
            QStringLiteral("N"), 0.5});
}

void bmPagamento(QSqlDatabase db, int idSaida, int idForma, double valor)
{
    // One payment row per call; several calls with the same idSaida give a sale split payments.
    insert(db, QStringLiteral("SAIDA_FORMAPAG"), {QStringLiteral("ID_SAIDA"), QStringLiteral("ID_FORMAPAG"), QStringLiteral("VALOR")}, {idSaida, idForma, valor});
}

// Null and invalid values both print NULL, so an expected QVariant() matches a NULL column.
// Doubles use the shortest round-trip form, so 4.75 prints as 4.75 and 12.0 as 12. Dates print
// ISO, date-times and times print to the second, and other values use toString. The row {10, 1,
// "REF-A", 4.75, 12.0, 2.0} becomes 10|1|REF-A|4.75|12|2.
static QString textOf(const QVariantList &row)
{
    QStringList out;
    for (const QVariant &v : row) {
        if (!v.isValid() || v.isNull()) out << QStringLiteral("NULL");
        else if (v.typeId() == QMetaType::Double) out << QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
        else if (v.typeId() == QMetaType::QDate) out << v.toDate().toString(Qt::ISODate);
        else if (v.typeId() == QMetaType::QDateTime) out << v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        else if (v.typeId() == QMetaType::QTime) out << v.toTime().toString(QStringLiteral("HH:mm:ss"));
        else out << v.toString();
    }
    return out.join(QLatin1Char('|'));
}

std::string text(const QVariantList &row)
{
    return textOf(row).toStdString();
}

std::string text(const QList<QVariantList> &rows)
{
    // Rows are joined with newlines in the order given, so a gtest mismatch shows them one per
    // line; an empty list gives an empty string.
    QStringList out;
    for (const QVariantList &r : rows) out << textOf(r);
    return out.join(QLatin1Char('\n')).toStdString();
}

} // namespace fx
