/*
 * Converts a SysPDV Firebird database into the product database, and offers four smaller jobs on
 * the same pair of databases: product reference codes, families, a price and stock refresh, and
 * payables. The main converter checks every table it reads and starts reading the product look-ups
 * on side connections. It then empties sales, telesales and persons, and runs the section, group,
 * manufacturer, supplier and client passes on one PassEngine before the product pass. The product
 * pass relies on look-up hashes, column positions cached from its first row, a ReturningInsert
 * that hands back each new product id for its codes and supplier links, and a StagedUpdate that
 * sets stock once the pass ends. The side jobs find products by the code codigoProduto derives, so
 * they need the products already converted.
 */
#include "converters/syspdv/ImportadorSysPDVJob.h"

#include "converters/ReferenceRows.h"
#include "converters/ConverterKit.h"
#include "converters/SharedSteps.h"
#include "core/pass/ColumnSets.h"
#include "core/pass/Pass.h"
#include "core/pass/ReadAhead.h"

#include <QDate>
#include <QSet>
#include <QSqlQuery>
#include <memory>
#include <optional>
#include <type_traits>

namespace SysPdv {

namespace {

// ---- What the runs read from the SysPDV database -----------------------------------

const TableColumns kSecao{QStringLiteral("SECAO"), {QStringLiteral("SECCOD"), QStringLiteral("SECDES"), QStringLiteral("SECSINCLD")}};
const TableColumns kGrupo{QStringLiteral("GRUPO"), {QStringLiteral("GRPCOD"), QStringLiteral("GRPDES"), QStringLiteral("GRPSINCLD"), QStringLiteral("SECCOD")}};
const TableColumns kFabricante{QStringLiteral("FABRICANTE"), {QStringLiteral("FABCOD"), QStringLiteral("FABDES")}};
const TableColumns kFornecedor{
    QStringLiteral("FORNECEDOR"),
    {QStringLiteral("FORCOD"), QStringLiteral("FORCGC"), QStringLiteral("FORDES"), QStringLiteral("FORTEL"), QStringLiteral("FOREND"), QStringLiteral("FOROBS"), QStringLiteral("FORCEP"), QStringLiteral("FORBAI"),
     QStringLiteral("FORCID"), QStringLiteral("FORTRANS"), QStringLiteral("FORCGF"), QStringLiteral("FORCODIBGE"), QStringLiteral("FORPAIS"), QStringLiteral("FOREST"), QStringLiteral("FOREMAIL"),
     QStringLiteral("FORCMP"), QStringLiteral("FORFAN"), QStringLiteral("FORCON"), QStringLiteral("FORPFPJ"), QStringLiteral("FOROPTSIM")}};
const TableColumns kCliente{
    QStringLiteral("CLIENTE"),
    {QStringLiteral("CLICOD"), QStringLiteral("CLICPFCGC"), QStringLiteral("CLIDES"), QStringLiteral("CLITEL"), QStringLiteral("CLITEL2"), QStringLiteral("CLIEND"), QStringLiteral("CLIPNTREF"),
     QStringLiteral("CLIOBS"), QStringLiteral("CLICEP"), QStringLiteral("CLIBAI"), QStringLiteral("CLICID"), QStringLiteral("CLIDTNAS"), QStringLiteral("CLIDTCAD"), QStringLiteral("CLIRGCGF"),
     QStringLiteral("CLICODIGOIBGE"), QStringLiteral("CLIPAIS"), QStringLiteral("CLIEST"), QStringLiteral("CLIEMAIL"), QStringLiteral("CLICMP"), QStringLiteral("CLIFAN"), QStringLiteral("CLICON"),
     QStringLiteral("CLIENDCOB"), QStringLiteral("CLINUMCOB"), QStringLiteral("CLICEPCOB"), QStringLiteral("CLIBAICOB"), QStringLiteral("CLICIDCOB"), QStringLiteral("CLICMPCOB"),
     QStringLiteral("CLIESTCOB"), QStringLiteral("CLILIMCRE"), QStringLiteral("CLIPFPJ")}};
const TableColumns kProduto{
    QStringLiteral("PRODUTO"),
    {QStringLiteral("PROCOD"), QStringLiteral("PROFORLIN"), QStringLiteral("TRBID"), QStringLiteral("GRPCOD"), QStringLiteral("SECCOD"), QStringLiteral("PRONCM"), QStringLiteral("PRODES"), QStringLiteral("PROPRC1"),
     QStringLiteral("PROPRCCST"), QStringLiteral("PROMRG1"), QStringLiteral("PROUNID"), QStringLiteral("PROVLD"), QStringLiteral("PROCEST"), QStringLiteral("PROESTMIN"), QStringLiteral("PROPRCVDA2"),
     QStringLiteral("PROPRCVDA3"), QStringLiteral("PRODESRDZ"), QStringLiteral("PRODATCADINC")}};
const TableColumns kTributacao{QStringLiteral("TRIBUTACAO"),
                               {QStringLiteral("TRBID"), QStringLiteral("TRBALQ"), QStringLiteral("TRBTABB"), QStringLiteral("TRBCFOP"), QStringLiteral("TRBCSOSN"),
                                QStringLiteral("TRBCFOPENT"), QStringLiteral("TRBCFOPSAI")}};
const TableColumns kImpostosProduto{QStringLiteral("IMPOSTOS_FEDERAIS_PRODUTO"), {QStringLiteral("IMPFEDSIM"), QStringLiteral("PROCOD")}};
const TableColumns kImpostos{QStringLiteral("IMPOSTOS_FEDERAIS"),
                             {QStringLiteral("IMPFEDSIM"), QStringLiteral("IMPFEDALQSAI"), QStringLiteral("IMPFEDSTSAI"), QStringLiteral("IMPFEDDES")}};
const TableColumns kNcm{QStringLiteral("NCM"), {QStringLiteral("NCMCOD"), QStringLiteral("NCMALQNAC"), QStringLiteral("NCMALQEST"), QStringLiteral("NCMALQMUN")}};
const TableColumns kProdutoAux{QStringLiteral("PRODUTOAUX"), {QStringLiteral("PROCOD"), QStringLiteral("PROCODAUX"), QStringLiteral("PROFATORMULT")}};
const TableColumns kProdutoFornecedor{QStringLiteral("PRODUTO_FORNECEDOR"),
                                      {QStringLiteral("PROCOD"), QStringLiteral("FORCOD"), QStringLiteral("PRFREFFOR"), QStringLiteral("PRFQTD")}};
const TableColumns kEstoque{QStringLiteral("ESTOQUE"), {QStringLiteral("PROCOD"), QStringLiteral("ESTATU")}};
const TableColumns kFamilias{QStringLiteral("FAMILIAS"), {QStringLiteral("ID_FAMILIA"), QStringLiteral("NOME_FAMILIA")}};
const TableColumns kContaPagar{
    QStringLiteral("CONTAPAGAR"),
    {QStringLiteral("CTPID"), QStringLiteral("FORCOD"), QStringLiteral("TPDCOD"), QStringLiteral("CTPVLRNOM"), QStringLiteral("CTPDATEMI"), QStringLiteral("CTPDATVNC"), QStringLiteral("CTPDATPGT"),
     QStringLiteral("CTPNUM"), QStringLiteral("CTPLOGEXCLUSAO"), QStringLiteral("CTPVLRJURDEV"), QStringLiteral("CTPOBS"), QStringLiteral("PLCRED"), QStringLiteral("CTPVLRMUL"),
     QStringLiteral("CTPPERMUL"), QStringLiteral("CTPPERJUR")}};
const TableColumns kTipoDocumento{QStringLiteral("TIPODOCUMENTO"), {QStringLiteral("TPDCOD"), QStringLiteral("TPDDES")}};
// The side jobs read only a few columns of these tables.
const TableColumns kProdutoPrecos{QStringLiteral("PRODUTO"), {QStringLiteral("PROCOD"), QStringLiteral("PROFORLIN"), QStringLiteral("PROPRC1"), QStringLiteral("PROPRCCST")}};
const TableColumns kFornecedorDocumento{QStringLiteral("FORNECEDOR"), {QStringLiteral("FORCOD"), QStringLiteral("FORCGC")}};

// Only products with PROFORLIN 'N' are read, by the main product pass and by the stock refresh
// alike, so both see the same set.
const QString kProdutosEmLinha = QStringLiteral("SELECT * FROM PRODUTO WHERE PROFORLIN = 'N'");

// Sales and telesales go with their items, payments and deliveries, children first, so
// that no orphan is left behind; payments of tables and deliveries stay.
const QStringList kEsvaziar = {
    QStringLiteral("DELETE FROM SAIDA_PRODUTO WHERE ID_SAIDA IN (SELECT ID FROM SAIDA)"),
    QStringLiteral("DELETE FROM TP_FINALIZACAO WHERE ID_SAIDA IN (SELECT ID FROM SAIDA)"),
    QStringLiteral("DELETE FROM SAIDA"),
    QStringLiteral("DELETE FROM TELEVENDAS_PRODUTOS WHERE ID_TELEVENDAS IN (SELECT ID FROM TELEVENDAS)"),
    QStringLiteral("DELETE FROM TELEVENDAS_FORMA_PAGAMENTO WHERE ID_TELEVENDAS IN (SELECT ID FROM TELEVENDAS)"),
    QStringLiteral("DELETE FROM TELEVENDAS_ENTREGA WHERE ID_TELEVENDAS IN (SELECT ID FROM TELEVENDAS)"),
    QStringLiteral("DELETE FROM CARGA_TELEVENDAS WHERE ID_TELEVENDAS IN (SELECT ID FROM TELEVENDAS)"),
    QStringLiteral("DELETE FROM TELEVENDAS"),
    QStringLiteral("DELETE FROM PESSOA"),
};

// Products go with their bar codes, stock rows and supplier links.
const QStringList kEsvaziarProdutos = esvaziarTodosProdutos(OrdemDosVinculos::CodigosPrimeiro);

// Trims first and falls back only when nothing is left: " 1058 " gives "1058", and "   " gives the
// fallback.
QString orDefault(const QString &text, const QString &fallback)
{
    return text.trimmed().isEmpty() ? fallback : text.trimmed();
}

// A whole number or nothing: a lookup key that is blank or not a number finds no row.
std::optional<qint64> inteiro(const QVariant &v)
{
    const QString s = keyText(v);
    if (s.isEmpty()) return std::nullopt;
    bool ok = false;
    // "12" gives 12, while "1A" or a number too large for 64 bits fails toLongLong and gives
    // nothing.
    const qint64 n = s.toLongLong(&ok);
    if (ok) return n;
    return std::nullopt;
}

// ---- Passes of the main run ------------------------------------------------------------

// Positions of a pass's source columns, found by name once (every row of one query has the
// same columns): a hash read per access rather than a search through the row's fields.
class Colunas
{
public:
    // Looks up a column's position on the first use of each name and caches whatever indexOf
    // returns, so later rows of the same query read the hash instead of searching the record.
    int operator()(const SourceRow &r, const QString &nome)
    {
        const auto it = m_pos.constFind(nome);
        if (it != m_pos.cend()) return *it;
        const int i = SourceRow::indexOf(r.record(), nome);
        m_pos.insert(nome, i);
        return i;
    }

private:
    QHash<QString, int> m_pos;
};

EntityPass secaoPass()
{
    EntityPass p;
    p.caption = QStringLiteral("SEÇÂO");
    p.sourceSql = QStringLiteral("SELECT * FROM SECAO");
    p.existingKeysSql = QStringLiteral("SELECT ID FROM SECAO");
    // The key is the SECCOD integer written in decimal, the form in which it is compared with the
    // IDs listed by existingKeysSql.
    p.keyOf = [](const SourceRow &r) { return QString::number(r.integer(QStringLiteral("SECCOD"))); };
    p.write = [](const SourceRow &r, RowWriter &w) {
        // SECCOD becomes the section ID, and the trimmed SECSINCLD is copied into ELIMINADO as it
        // stands.
        w.exec(QStringLiteral("INSERT INTO SECAO (ID,DESCRICAO,ELIMINADO) VALUES(:ID,:DESCRICAO,:ELIMINADO)"),
               {{QStringLiteral("ID"), r.integer(QStringLiteral("SECCOD"))},
                {QStringLiteral("DESCRICAO"), r.text(QStringLiteral("SECDES"))},
                {QStringLiteral("ELIMINADO"), r.text(QStringLiteral("SECSINCLD")).trimmed()}});
    };
    p.restartTable = QStringLiteral("SECAO");
    return p;
}

// GRUPO.GRPCOD keeps the SysPDV group code, by which the products find their group.
void garantirGrpcod(PassEngine &engine)
{
    // The query returns no rows but still names GRPCOD, so it fails only when the column is
    // missing. Any DbError here leads to the ALTER below.
    try {
        engine.target(QStringLiteral("SELECT GRPCOD FROM GRUPO WHERE 1=0"));
    } catch (const DbError &) {
        // The column is added at most once per database; later runs find it and skip the ALTER.
        engine.target(QStringLiteral("ALTER TABLE GRUPO ADD GRPCOD CHAR(10)"));
    }
}

EntityPass grupoPass(const QSet<QString> &secoesDaOrigem)
{
    EntityPass p;
    p.caption = QStringLiteral("GRUPO");
    p.sourceSql = QStringLiteral("SELECT * FROM GRUPO");
    // The section set is captured by value, so the pass keeps it after codigosDeSecao's result is
    // gone.
    p.write = [secoesDaOrigem](const SourceRow &r, RowWriter &w) {
        const QString seccod = keyText(r.value(QStringLiteral("SECCOD")));
        // A group whose SECCOD text is not among the source's section codes gets ID_SECAO 0. With
        // sections "1" and "2", SECCOD "9" gives 0 and SECCOD "2" gives 2.
        const qint64 idSecao = secoesDaOrigem.contains(seccod) ? r.integer(QStringLiteral("SECCOD")) : 0;
        // No ID is bound, so the product database numbers the group. GRPCOD keeps the trimmed
        // SysPDV code, and GRPCOD together with ID_SECAO is the key carregarLookups uses to find
        // each product's group.
        w.exec(QStringLiteral("INSERT INTO GRUPO (GRPCOD,DESCRICAO,CANCELADO,ID_SECAO,ID_IMPRESSORA) "
                              "VALUES(:GRPCOD,:DESCRICAO,:CANCELADO,:ID_SECAO,:ID_IMPRESSORA)"),
               {{QStringLiteral("GRPCOD"), r.text(QStringLiteral("GRPCOD")).trimmed()},
                {QStringLiteral("DESCRICAO"), r.text(QStringLiteral("GRPDES"))},
                {QStringLiteral("CANCELADO"), r.text(QStringLiteral("GRPSINCLD")).trimmed()},
                {QStringLiteral("ID_SECAO"), idSecao},
                {QStringLiteral("ID_IMPRESSORA"), 0}});
    };
    p.restartTable = QStringLiteral("GRUPO");
    return p;
}

EntityPass fabricantePass()
{
    EntityPass p = passoFabricante(QStringLiteral("SELECT * FROM FABRICANTE"), QStringLiteral("FABCOD"), QStringLiteral("FABDES"));
    pularIdsExistentes(p, QStringLiteral("FABRICANTE"), QStringLiteral("FABCOD"));
    p.restartTable = QStringLiteral("FABRICANTE");
    return p;
}

EntityPass fornecedorPass()
{
    EntityPass p;
    p.groupInserts = true;
    p.caption = QStringLiteral("FORNECEDOR");
    p.sourceSql = QStringLiteral("SELECT * FROM FORNECEDOR ORDER BY FORCOD");
    // Suppliers keep their SysPDV code as id (the supplier references point at it), so
    // the existence check is by id.
    p.existingKeysSql = QStringLiteral("SELECT ID FROM PESSOA");
    p.keyOf = [](const SourceRow &r) { return QString::number(r.integer(QStringLiteral("FORCOD"))); };
    // Built once with ID in front of the person columns and shared by pointer, so every copy of
    // the write callback binds into the same statement shape.
    auto linha = std::make_shared<ColumnRow>(pessoaColumns(), QStringList{QStringLiteral("ID")});
    // The position cache sits behind a shared pointer because its call operator is not const and
    // the callback may be copied, so every copy reaches the one cache.
    auto colunas = std::make_shared<Colunas>();
    p.write = [linha, colunas](const SourceRow &r, RowWriter &w) {
        Colunas &c = *colunas;
        const QString tel = r.text(c(r, QStringLiteral("FORTEL")));
        const QString contato = r.text(c(r, QStringLiteral("FORCON")));
        // CEL1 keeps a phone shorter than 13 characters; a longer one loses its first character
        // and is cut to 12, so "0123456789012" becomes "123456789012". Blank FORTRANS, FORPAIS and
        // FOROPTSIM fall back to fixed values. The registration date is today. FORPFPJ "F" gives
        // TIPO_PESSOA 1 and anything else gives 2.
        w.execValues(linha->insertSql(), linha->bind({
                                             {"ID", r.integer(c(r, QStringLiteral("FORCOD")))},
                                             {"CNPJ", r.text(c(r, QStringLiteral("FORCGC")))},
                                             {"NOME", r.text(c(r, QStringLiteral("FORDES")))},
                                             {"CEL1", tel.size() < 13 ? tel : tel.mid(1, 12)},
                                             {"LOGRADOURO", r.text(c(r, QStringLiteral("FOREND")))},
                                             {"OBS", r.text(c(r, QStringLiteral("FOROBS"))).left(50)},
                                             {"CEP", r.text(c(r, QStringLiteral("FORCEP")))},
                                             {"BAIRRO", r.text(c(r, QStringLiteral("FORBAI"))).left(50)},
                                             {"CIDADE", r.text(c(r, QStringLiteral("FORCID"))).left(50)},
                                             {"C", QStringLiteral("N")},
                                             {"F", QStringLiteral("S")},
                                             {"T", orDefault(r.text(c(r, QStringLiteral("FORTRANS"))), QStringLiteral("N"))},
                                             {"DT_NASCIMENTO", nullDate()},
                                             {"DT_CADASTRO", QDate::currentDate()},
                                             {"INSCRICAO_ESTADUAL", r.text(c(r, QStringLiteral("FORCGF")))},
                                             {"COD_MUNICIPIO", r.text(c(r, QStringLiteral("FORCODIBGE")))},
                                             {"COD_PAIS", orDefault(r.text(c(r, QStringLiteral("FORPAIS"))), QStringLiteral("1058"))},
                                             {"UF", r.text(c(r, QStringLiteral("FOREST"))).trimmed()},
                                             {"EMAIL", r.text(c(r, QStringLiteral("FOREMAIL")))},
                                             {"COMPLEMENTO", r.text(c(r, QStringLiteral("FORCMP")))},
                                             {"FANTASIA", r.text(c(r, QStringLiteral("FORFAN")))},
                                             {"CONTATO", contato.left(50)},
                                             {"CONTATO_COB", contato},
                                             {"TIPO_PESSOA", r.text(c(r, QStringLiteral("FORPFPJ"))).trimmed() == QLatin1String("F") ? 1 : 2},
                                             {"OPTANTE_SIMPLES", orDefault(r.text(c(r, QStringLiteral("FOROPTSIM"))), QStringLiteral("N"))},
                                         }));
    };
    p.restartTable = QStringLiteral("PESSOA");
    return p;
}

EntityPass clientePass()
{
    EntityPass p;
    p.groupInserts = true;
    p.caption = QStringLiteral("CLIENTE");
    // Clients with a CLICOD of 0 or below are skipped.
    p.sourceSql = QStringLiteral("SELECT * FROM CLIENTE WHERE CLICOD > 0 ORDER BY CLICOD");
    // Built without an ID column, so clients get ids from the product database rather than their
    // CLICOD, and no existence check is set.
    auto linha = std::make_shared<ColumnRow>(pessoaColumns());
    auto colunas = std::make_shared<Colunas>();
    p.write = [linha, colunas](const SourceRow &r, RowWriter &w) {
        Colunas &c = *colunas;
        const double limite = r.number(c(r, QStringLiteral("CLILIMCRE")));
        const QString contato = r.text(c(r, QStringLiteral("CLICON")));
        const QString ibge = r.text(c(r, QStringLiteral("CLICODIGOIBGE")));
        // The IBGE code fills both municipal code columns, and the contact fills both contact
        // columns, the main one cut to 50 characters. A credit limit above zero marks the client
        // as CORRENTISTA: 150.0 gives S, while 0 or a negative limit gives N. Phones are cut to 12
        // characters, and OBS, BAIRRO and CIDADE to 50.
        w.execValues(linha->insertSql(), linha->bind({
                                             {"CNPJ", r.text(c(r, QStringLiteral("CLICPFCGC")))},
                                             {"NOME", r.text(c(r, QStringLiteral("CLIDES")))},
                                             {"CEL1", r.text(c(r, QStringLiteral("CLITEL"))).left(12)},
                                             {"CEL2", r.text(c(r, QStringLiteral("CLITEL2"))).left(12)},
                                             {"LOGRADOURO", r.text(c(r, QStringLiteral("CLIEND")))},
                                             {"REFERENCIA", r.text(c(r, QStringLiteral("CLIPNTREF")))},
                                             {"OBS", r.text(c(r, QStringLiteral("CLIOBS"))).left(50)},
                                             {"CEP", r.text(c(r, QStringLiteral("CLICEP")))},
                                             {"BAIRRO", r.text(c(r, QStringLiteral("CLIBAI"))).left(50)},
                                             {"CIDADE", r.text(c(r, QStringLiteral("CLICID"))).left(50)},
                                             {"C", QStringLiteral("S")},
                                             {"T", QStringLiteral("N")},
                                             {"F", QStringLiteral("N")},
                                             {"DT_NASCIMENTO", r.date(c(r, QStringLiteral("CLIDTNAS")))},
                                             {"DT_CADASTRO", r.date(c(r, QStringLiteral("CLIDTCAD")))},
                                             {"INSCRICAO_ESTADUAL", r.text(c(r, QStringLiteral("CLIRGCGF")))},
                                             {"COD_MUNICIPIO", ibge},
                                             {"COD_MUNICIPIO_COB", ibge},
                                             {"COD_PAIS", orDefault(r.text(c(r, QStringLiteral("CLIPAIS"))), QStringLiteral("1058"))},
                                             {"UF", r.text(c(r, QStringLiteral("CLIEST"))).trimmed()},
                                             {"EMAIL", r.text(c(r, QStringLiteral("CLIEMAIL")))},
                                             {"COMPLEMENTO", r.text(c(r, QStringLiteral("CLICMP")))},
                                             {"FANTASIA", r.text(c(r, QStringLiteral("CLIFAN")))},
                                             {"CONTATO", contato.left(50)},
                                             {"CONTATO_COB", contato},
                                             {"LOGRADOURO_COB", r.text(c(r, QStringLiteral("CLIENDCOB")))},
                                             {"NUMERO_COB", r.text(c(r, QStringLiteral("CLINUMCOB")))},
                                             {"CEP_COB", r.text(c(r, QStringLiteral("CLICEPCOB")))},
                                             {"BAIRRO_COB", r.text(c(r, QStringLiteral("CLIBAICOB")))},
                                             {"CIDADE_COB", r.text(c(r, QStringLiteral("CLICIDCOB")))},
                                             {"COMPLEMENTO_COB", r.text(c(r, QStringLiteral("CLICMPCOB")))},
                                             {"UF_COB", r.text(c(r, QStringLiteral("CLIESTCOB"))).trimmed()},
                                             {"LIMITE_CREDITO", limite},
                                             {"CORRENTISTA", limite > 0 ? QStringLiteral("S") : QStringLiteral("N")},
                                             {"TIPO_PESSOA", r.text(c(r, QStringLiteral("CLIPFPJ"))).trimmed() == QLatin1String("F") ? 1 : 2},
                                             {"OPTANTE_SIMPLES", QStringLiteral("N")},
                                         }));
    };
    p.restartTable = QStringLiteral("PESSOA");
    return p;
}

// What a product row needs from other tables, read once before the product pass.
struct ProdutoLookups
{
    // Hashes keyed by the look-up column's key text. codigos and fornecedores hold every row of a
    // product; the other hashes hold one row per key.
    QHash<QString, QSqlRecord> tributacao, pis, cofins, ncm, estoque;
    QHash<QString, QList<QSqlRecord>> codigos, fornecedores;
    QHash<QString, qint64> grupos; // GRPCOD + '\n' + ID_SECAO -> ID
    // Positions of the columns read from the rows above (all rows of one table have the
    // same columns), so that no row looks a column up by name.
    int trbAlq = -1, trbTabb = -1, trbCfop = -1, trbCsosn = -1, trbCfopEnt = -1, trbCfopSai = -1;
    int pisAliq = -1, pisCst = -1, cofinsAliq = -1;
    int ncmNac = -1, ncmEst = -1, ncmMun = -1, estAtu = -1;
    int auxCodigo = -1, auxFator = -1, forCod = -1, forRef = -1, forQtd = -1;
};

// The position of a column in the rows of a hash read from one query (-1 when it has no
// rows, which then are never read).
template <typename Hash>
int posicao(const Hash &rows, const QString &column)
{
    // if constexpr picks the branch from the mapped type at compile time, so each instantiation
    // compiles only the call its type allows. A record hash answers from its first entry; a list
    // hash skips empty lists until one has a row.
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        if constexpr (std::is_same_v<typename Hash::mapped_type, QSqlRecord>) {
            return SourceRow::indexOf(*it, column);
        } else {
            if (!it->isEmpty()) return SourceRow::indexOf(it->first(), column);
        }
    }
    // -1 for an empty hash, or for a hash whose lists are all empty.
    return -1;
}

// Positions of the product rows' columns, found on the pass's first row.
struct ColunasProduto
{
    int procod, trbid, proncm, grpcod, seccod, proprc1, prodes, proprccst, promrg1, prounid, provld, procest,
        proestmin, proprcvda2, proprcvda3, prodesrdz, prodatcadinc;

    // Positions come from the record of the first product row; the pass builds this once and
    // reuses it for every later row of the same query.
    explicit ColunasProduto(const QSqlRecord &r)
        : procod(SourceRow::indexOf(r, QStringLiteral("PROCOD"))), trbid(SourceRow::indexOf(r, QStringLiteral("TRBID"))),
          proncm(SourceRow::indexOf(r, QStringLiteral("PRONCM"))), grpcod(SourceRow::indexOf(r, QStringLiteral("GRPCOD"))),
          seccod(SourceRow::indexOf(r, QStringLiteral("SECCOD"))), proprc1(SourceRow::indexOf(r, QStringLiteral("PROPRC1"))),
          prodes(SourceRow::indexOf(r, QStringLiteral("PRODES"))), proprccst(SourceRow::indexOf(r, QStringLiteral("PROPRCCST"))),
          promrg1(SourceRow::indexOf(r, QStringLiteral("PROMRG1"))), prounid(SourceRow::indexOf(r, QStringLiteral("PROUNID"))),
          provld(SourceRow::indexOf(r, QStringLiteral("PROVLD"))), procest(SourceRow::indexOf(r, QStringLiteral("PROCEST"))),
          proestmin(SourceRow::indexOf(r, QStringLiteral("PROESTMIN"))), proprcvda2(SourceRow::indexOf(r, QStringLiteral("PROPRCVDA2"))),
          proprcvda3(SourceRow::indexOf(r, QStringLiteral("PROPRCVDA3"))), prodesrdz(SourceRow::indexOf(r, QStringLiteral("PRODESRDZ"))),
          prodatcadinc(SourceRow::indexOf(r, QStringLiteral("PRODATCADINC")))
    {
    }
};

QString chaveGrupo(const QString &grpcod, qint64 idSecao)
{
    // The newline keeps the two parts apart: code "1" in section 23 gives "1\n23" and code "12" in
    // section 3 gives "12\n3", which would both be "123" without it.
    return grpcod + QLatin1Char('\n') + QString::number(idSecao);
}

QString impostoFederalSql(const char *tributo)
{
    // arg replaces %1 inside '%%1%', so "PIS" gives the pattern '%PIS%', which matches any
    // description containing the name. GROUP BY drops repeated triples, and ORDER BY 1, 2, 3 fixes
    // which row of each PROCOD reaches firstRowByKey first.
    return QStringLiteral("SELECT IFP.PROCOD, IFS.IMPFEDALQSAI, IFS.IMPFEDSTSAI "
                          "FROM IMPOSTOS_FEDERAIS_PRODUTO IFP, IMPOSTOS_FEDERAIS IFS "
                          "WHERE IFP.IMPFEDSIM = IFS.IMPFEDSIM AND IFS.IMPFEDDES LIKE '%%1%' "
                          "GROUP BY IFP.PROCOD, IFS.IMPFEDALQSAI, IFS.IMPFEDSTSAI "
                          "ORDER BY 1, 2, 3")
        .arg(QLatin1String(tributo));
}

// The source's look-up tables of the product pass, read on connections of their own
// while the first passes write; in three parts, each one a run of the reads in their
// order, taken in that order (a failing read is reported where it was before).
struct LeituraLookups
{
    // Each part starts when the struct is built, and take() yields its ProdutoLookups with only
    // that part's fields filled.
    ReadAside<ProdutoLookups> impostos, tabelas, filhos;

    LeituraLookups(const QSqlDatabase &source, const QSqlDatabase &target)
        : impostos(source, target,
                   [](const QSqlDatabase &db) {
                       ProdutoLookups l;
                       l.tributacao = firstRowByKey(db, QStringLiteral("SELECT * FROM TRIBUTACAO"), QStringLiteral("TRBID"));
                       l.pis = firstRowByKey(db, impostoFederalSql("PIS"), QStringLiteral("PROCOD"));
                       l.cofins = firstRowByKey(db, impostoFederalSql("COFINS"), QStringLiteral("PROCOD"));
                       return l;
                   }),
          tabelas(source, target,
                  [](const QSqlDatabase &db) {
                      ProdutoLookups l;
                      // Only the four NCM columns the product pass uses are selected.
                      l.ncm = firstRowByKey(db, QStringLiteral("SELECT NCMCOD, NCMALQNAC, NCMALQEST, NCMALQMUN FROM NCM"), QStringLiteral("NCMCOD"));
                      l.estoque = firstRowByKey(db, QStringLiteral("SELECT * FROM ESTOQUE"), QStringLiteral("PROCOD"));
                      return l;
                  }),
          filhos(source, target, [](const QSqlDatabase &db) {
              ProdutoLookups l;
              l.codigos = rowsByKey(db, QStringLiteral("SELECT * FROM PRODUTOAUX"), QStringLiteral("PROCOD"));
              l.fornecedores = rowsByKey(db, QStringLiteral("SELECT * FROM PRODUTO_FORNECEDOR"), QStringLiteral("PROCOD"));
              return l;
          })
    {
    }
};

// Takes the three parts in the order they were started and merges them into the first by moving
// the filled hashes across. It then fixes the column positions from the merged hashes. It reads
// GRUPO from the target, so it belongs after the group pass.
ProdutoLookups carregarLookups(LeituraLookups &leitura, PassEngine &engine)
{
    ProdutoLookups l = leitura.impostos.take();
    ProdutoLookups t = leitura.tabelas.take();
    l.ncm = std::move(t.ncm);
    l.estoque = std::move(t.estoque);
    ProdutoLookups f = leitura.filhos.take();
    l.codigos = std::move(f.codigos);
    l.fornecedores = std::move(f.fornecedores);
    l.trbAlq = posicao(l.tributacao, QStringLiteral("TRBALQ"));
    l.trbTabb = posicao(l.tributacao, QStringLiteral("TRBTABB"));
    l.trbCfop = posicao(l.tributacao, QStringLiteral("TRBCFOP"));
    l.trbCsosn = posicao(l.tributacao, QStringLiteral("TRBCSOSN"));
    l.trbCfopEnt = posicao(l.tributacao, QStringLiteral("TRBCFOPENT"));
    l.trbCfopSai = posicao(l.tributacao, QStringLiteral("TRBCFOPSAI"));
    l.pisAliq = posicao(l.pis, QStringLiteral("IMPFEDALQSAI"));
    l.pisCst = posicao(l.pis, QStringLiteral("IMPFEDSTSAI"));
    l.cofinsAliq = posicao(l.cofins, QStringLiteral("IMPFEDALQSAI"));
    l.ncmNac = posicao(l.ncm, QStringLiteral("NCMALQNAC"));
    l.ncmEst = posicao(l.ncm, QStringLiteral("NCMALQEST"));
    l.ncmMun = posicao(l.ncm, QStringLiteral("NCMALQMUN"));
    l.estAtu = posicao(l.estoque, QStringLiteral("ESTATU"));
    l.auxCodigo = posicao(l.codigos, QStringLiteral("PROCODAUX"));
    l.auxFator = posicao(l.codigos, QStringLiteral("PROFATORMULT"));
    l.forCod = posicao(l.fornecedores, QStringLiteral("FORCOD"));
    l.forRef = posicao(l.fornecedores, QStringLiteral("PRFREFFOR"));
    l.forQtd = posicao(l.fornecedores, QStringLiteral("PRFQTD"));
    try {
        // Rows come in ID order and contains guards the insert, so when two groups share a code
        // and section the lower ID wins: IDs 8 and 11 under "5\n2" keep 8.
        QSqlQuery q = engine.target(QStringLiteral("SELECT GRPCOD, ID_SECAO, ID FROM GRUPO ORDER BY ID"));
        while (q.next()) {
            const QString k = chaveGrupo(keyText(q.value(0)), q.value(1).toLongLong());
            if (!l.grupos.contains(k)) l.grupos.insert(k, q.value(2).toLongLong());
        }
    } catch (const DbError &) {
        // No GRPCOD on the product database yet: no product finds a group.
    }
    return l;
}

// The product row's columns after the shared set.
QStringList colunasDepoisProduto()
{
    // Used both by the ColumnRow that binds values and by the ReturningInsert statement in
    // converter, so the statement and the bound row list the same trailing columns.
    return {QStringLiteral("DT_CADASTRO"), QStringLiteral("LOJA"), QStringLiteral("TEMPORARIO")};
}

EntityPass produtoPass(const ProdutoLookups &l, ReturningInsert &inserir, StagedUpdate &estoque)
{
    EntityPass p;
    p.groupInserts = true;
    p.caption = QStringLiteral("PRODUTO");
    p.sourceSql = kProdutosEmLinha + QStringLiteral(" ORDER BY PROCOD");
    p.clearing = kEsvaziarProdutos;
    // Empty until the first row arrives; the callback fills it then, because the record's columns
    // are known only from a row.
    auto colunas = std::make_shared<std::optional<ColunasProduto>>();
    auto linha = std::make_shared<ColumnRow>(produtosColumns(), QStringList(), colunasDepoisProduto());
    // The look-ups, the inserter and the stock stager are taken by reference; they are converter's
    // locals and live until engine.run returns.
    p.write = [&l, &inserir, &estoque, colunas, linha](const SourceRow &r, RowWriter &w) {
        if (!*colunas) colunas->emplace(r.record());
        const ColunasProduto &c = **colunas;
        const QString procod = keyText(r.value(c.procod));
        const QString codigo = codigoProduto(r.text(c.procod));
        // When TRBID, PROCOD or the NCM finds no entry, the lookup yields a default-built record,
        // and the tax, PIS, COFINS, NCM or stock values are read from that empty row.
        const SourceRow trib(l.tributacao.value(keyText(r.value(c.trbid))));
        const SourceRow pis(l.pis.value(procod));
        const SourceRow cofins(l.cofins.value(procod));
        const SourceRow ncm(l.ncm.value(keyText(r.value(c.proncm))));
        const QString grpcod = keyText(r.value(c.grpcod));
        const std::optional<qint64> seccod = inteiro(r.value(c.seccod));
        // A group is looked up only when SECCOD is a whole number and GRPCOD is not blank.
        // Otherwise, or when no GRUPO row has that pair, ID_GRUPO is 0. GRPCOD "04" with SECCOD
        // "2" looks up key "04\n2".
        const qint64 idGrupo = seccod && !grpcod.isEmpty() ? l.grupos.value(chaveGrupo(grpcod, *seccod), 0) : 0;
        const double preco = r.number(c.proprc1);
        const double pisAliq = pis.number(l.pisAliq);
        const double cofinsAliq = cofins.number(l.cofinsAliq);
        const double quantidade = SourceRow(l.estoque.value(procod)).number(l.estAtu);

        // insertValues writes the row and returns the id the product database gave it; the codes,
        // supplier links and stock row below all use that id. The PIS and COFINS rates fill both
        // credit and debit columns, and the entry CST is always 50. CST is "0" before the trimmed
        // TRBTABB, so "60" gives "060", and the sale price also fills the suggested price.
        const qint64 id = inserir.insertValues(linha->bind({
            {"ID_GRUPO", idGrupo},
            {"CODIGO", codigo},
            {"NOME", r.text(c.prodes).left(50)},
            {"PRECO_VENDA", preco},
            {"PRECO_SUGERIDO", preco},
            {"PRECO_COMPRA", r.number(c.proprccst)},
            {"MARKUP", r.number(c.promrg1)},
            {"UNIDADE", r.text(c.prounid).left(2)},
            {"VENCIMENTO", r.integer(c.provld)},
            {"NCM", r.text(c.proncm).trimmed()},
            {"PISCREDITO", pisAliq},
            {"PISDEBITO", pisAliq},
            {"COFINSCREDITO", cofinsAliq},
            {"COFINSDEBITO", cofinsAliq},
            {"CSTPISCOFINSSAIDA", pis.text(l.pisCst).trimmed()},
            {"CSTPISCOFINSENTRADA", QStringLiteral("50")},
            {"ICMSSAIDA", trib.number(l.trbAlq)},
            {"CST", QStringLiteral("0") + trib.text(l.trbTabb).trimmed()},
            {"CFOP_NFCE", cut(trib.text(l.trbCfop), 1, 4)},
            {"CSOSN", trib.text(l.trbCsosn).trimmed()},
            {"CFOP_ENTRADA_INTERNA", cut(trib.text(l.trbCfopEnt), 1, 4)},
            {"CFOP_SAIDA_INTERNA", cut(trib.text(l.trbCfopSai), 1, 4)},
            {"FEDERAL", ncm.number(l.ncmNac)},
            {"ESTADUAL", ncm.number(l.ncmEst)},
            {"MUNICIPAL", ncm.number(l.ncmMun)},
            {"CEST", r.text(c.procest).trimmed()},
            {"ESTOQUE_MINIMO", r.integer(c.proestmin)},
            {"PRECO_VENDA2", r.number(c.proprcvda2)},
            {"PRECO_VENDA3", r.number(c.proprcvda3)},
            {"PALAVRA_CHAVE", r.text(c.prodesrdz)},
            {"RENDIMENTO", 1.0},
            {"DT_CADASTRO", r.date(c.prodatcadinc)},
            // The shop's stock goes in with the row rather than in an update after it.
            {"LOJA", quantidade},
            {"TEMPORARIO", 0},
        }));

        // Each PRODUTOAUX row of the product adds one extra code with its multiplier. The extra
        // code is reduced by codigoProduto, like the main one.
        for (const QSqlRecord &rec : l.codigos.value(procod)) {
            const SourceRow aux(rec);
            escreverProdutoCodigo(w, id, codigoProduto(aux.text(l.auxCodigo)), aux.number(l.auxFator));
        }
        // Supplier links use the source FORCOD as supplier id, which lines up with fornecedorPass,
        // where FORCOD became the person ID.
        for (const QSqlRecord &rec : l.fornecedores.value(procod)) {
            const SourceRow ref(rec);
            escreverProdutoFornecedor(w, ref.integer(l.forCod), id, ref.text(l.forRef), 0.0, ref.number(l.forQtd), 0.0);
        }
        // The stock rows the product database made for the new product are found by
        // product and place, which nothing indexes: staged, and written once per pass.
        estoque.add(w, {{QStringLiteral("QUANTIDADE"), quantidade}, {QStringLiteral("ID_PRODUTO"), id}, {QStringLiteral("ID_ESTOQUE"), 1}});
    };
    // The staged stock updates are applied once, after the last row.
    p.finish = [&estoque] { estoque.apply(); };
    p.restartTable = QStringLiteral("PRODUTOS");
    return p;
}

// The SECCOD key texts of all source sections, read before the group pass so that groups are tied
// only to sections the source has.
QSet<QString> codigosDeSecao(const QSqlDatabase &source)
{
    QSet<QString> out;
    QSqlQuery q = execSql(source, QStringLiteral("SELECT SECCOD FROM SECAO"));
    while (q.next()) out.insert(keyText(q.value(0)));
    return out;
}

} // namespace

// Takes characters 2 to 13 of PROCOD, as cut counts them, and trims them. The main pass, the
// reference codes and the stock refresh all use this, so each finds a product by the same code.
QString codigoProduto(const QString &procod)
{
    return cut(procod, 2, 13).trimmed();
}

void converter(const QSqlDatabase &source, const QSqlDatabase &target, Progress &progress)
{
    // Everything the run reads is checked before the product database is emptied.
    requireReadable(source, {kSecao, kGrupo, kFabricante, kFornecedor, kCliente, kProduto, kTributacao,
                             kImpostosProduto, kImpostos, kNcm, kProdutoAux, kProdutoFornecedor, kEstoque});
    // The side reads start here, before the emptying and the first passes, and are collected only
    // in carregarLookups.
    LeituraLookups leitura(source, target);
    PassEngine engine(source, target, progress);
    // The caption covers the emptying below, which runs under the section caption before the
    // section pass starts.
    progress.setCaption(QStringLiteral("SEÇÂO"));
    progress.setPosition(0);
    // kEsvaziar runs unconditionally, child tables first. A failing DELETE stops the run before
    // any pass.
    for (const QString &sql : kEsvaziar) engine.target(sql);

    engine.run(secaoPass());
    const EntityPass grupos = grupoPass(codigosDeSecao(source));
    // GRPCOD is added to the target only when the source has groups to write.
    if (engine.countRows(grupos.sourceSql) > 0) garantirGrpcod(engine);
    engine.run(grupos);
    engine.run(fabricantePass());
    engine.run(fornecedorPass());
    engine.run(clientePass());

    // Taken after the client pass, so the group ids read from GRUPO include the groups this run
    // inserted.
    const ProdutoLookups lookups = carregarLookups(leitura, engine);
    // Has the same statement shape as the pass's ColumnRow: the shared product columns with no ID,
    // then the trailing columns.
    ReturningInsert inserirProduto(engine, produtosColumns().insertSql({}, colunasDepoisProduto()));
    // Sets QUANTIDADE on PRODUTO_ESTOQUE rows matched on ID_PRODUTO and ID_ESTOQUE.
    StagedUpdate estoque(engine, QStringLiteral("PRODUTO_ESTOQUE"), {QStringLiteral("QUANTIDADE")}, {QStringLiteral("ID_PRODUTO"), QStringLiteral("ID_ESTOQUE")});
    engine.run(produtoPass(lookups, inserirProduto, estoque));
}

void importarReferencia(const QSqlDatabase &source, const QSqlDatabase &target, Progress &progress)
{
    // Only PRODUTOAUX is checked here; the product ids come from the target.
    requireReadable(source, {kProdutoAux});
    KeepCaption bar(progress);
    PassEngine engine(source, target, bar);
    // Maps product codes to ids as the main product pass wrote them.
    const QHash<QString, qint64> produtos = idsByKey(target, QStringLiteral("SELECT CODIGO, ID FROM PRODUTOS ORDER BY ID"));
    EntityPass p;
    p.sourceSql = QStringLiteral("SELECT * FROM PRODUTOAUX");
    p.write = [&produtos](const SourceRow &r, RowWriter &w) {
        const auto it = produtos.constFind(codigoProduto(r.text(QStringLiteral("PROCOD"))));
        if (it == produtos.cend()) return; // a code of a product that is not there is not stored
        // The extra code also goes through codigoProduto, and NOME is left empty.
        w.exec(QStringLiteral("INSERT INTO PRODUTO_CODIGO (ID_PRODUTO,CODIGO,NOME,MULTIPLICADOR) "
                              "VALUES (:ID_PRODUTO,:CODIGO,:NOME,:MULTIPLICADOR)"),
               {{QStringLiteral("ID_PRODUTO"), *it},
                {QStringLiteral("CODIGO"), codigoProduto(r.text(QStringLiteral("PROCODAUX")))},
                {QStringLiteral("NOME"), emptyText()},
                {QStringLiteral("MULTIPLICADOR"), r.number(QStringLiteral("PROFATORMULT"))}});
    };
    engine.run(p);
}

void importarFamilia(const QSqlDatabase &source, const QSqlDatabase &target, Progress &progress)
{
    progress.setMaximum(0);
    requireReadable(source, {kFamilias});
    KeepCaption bar(progress);
    PassEngine engine(source, target, bar);
    EntityPass p;
    p.sourceSql = QStringLiteral("SELECT * FROM FAMILIAS ORDER BY ID_FAMILIA");
    // FAMILIA is emptied first, then the families are inserted with their source ids.
    p.clearing = {QStringLiteral("DELETE FROM FAMILIA")};
    p.write = [](const SourceRow &r, RowWriter &w) {
        w.exec(QStringLiteral("INSERT INTO FAMILIA (ID,DESCRICAO,CANCELADO) VALUES(:ID,:DESCRICAO,:CANCELADO)"),
               {{QStringLiteral("ID"), r.integer(QStringLiteral("ID_FAMILIA"))}, {QStringLiteral("DESCRICAO"), r.text(QStringLiteral("NOME_FAMILIA"))}, {QStringLiteral("CANCELADO"), QStringLiteral("N")}});
    };
    engine.run(p);
}

void atualizarEstoque(const QSqlDatabase &source, const QSqlDatabase &target, Progress &progress)
{
    // Only the price and stock columns this job reads are checked.
    requireReadable(source, {kProdutoPrecos, kEstoque});
    PassEngine engine(source, target, progress);
    const QHash<QString, qint64> produtos = idsByKey(target, QStringLiteral("SELECT CODIGO, ID FROM PRODUTOS ORDER BY ID"));
    // One ESTOQUE row per PROCOD, looked up by the product's raw PROCOD key text, while PRODUTOS
    // is matched through codigoProduto.
    const QHash<QString, QSqlRecord> estoque = firstRowByKey(source, QStringLiteral("SELECT * FROM ESTOQUE"), QStringLiteral("PROCOD"));
    EntityPass p;
    p.caption = QStringLiteral("ATUALIZADO O ESTOQUE DOS PRODUTOS");
    p.sourceSql = kProdutosEmLinha;
    p.write = [&produtos, &estoque](const SourceRow &r, RowWriter &w) {
        const auto it = produtos.constFind(codigoProduto(r.text(QStringLiteral("PROCOD"))));
        if (it == produtos.cend()) return; // not converted: nothing to update
        const double preco = r.number(QStringLiteral("PROPRC1"));
        const double custo = r.number(QStringLiteral("PROPRCCST"));
        // The sale price also fills the suggested price, and the source cost fills the purchase
        // price and all four cost columns.
        w.exec(QStringLiteral("UPDATE PRODUTOS SET PRECO_VENDA=:PRECO_VENDA,PRECO_COMPRA=:PRECO_COMPRA,PRECO_SUGERIDO=:PRECO_SUGERIDO,"
                              "CUSTO_LIQUIDO=:CUSTO_LIQUIDO,CUSTO_MEDIO_NOVO=:CUSTO_MEDIO_NOVO,CUSTO_MEDIO=:CUSTO_MEDIO,CUSTO_TOTAL=:CUSTO_TOTAL "
                              "WHERE ID=:ID"),
               {{QStringLiteral("PRECO_VENDA"), preco}, {QStringLiteral("PRECO_SUGERIDO"), preco}, {QStringLiteral("PRECO_COMPRA"), custo}, {QStringLiteral("CUSTO_LIQUIDO"), custo}, {QStringLiteral("CUSTO_MEDIO_NOVO"), custo}, {QStringLiteral("CUSTO_MEDIO"), custo}, {QStringLiteral("CUSTO_TOTAL"), custo}, {QStringLiteral("ID"), *it}});
        const double quantidade = SourceRow(estoque.value(keyText(r.value(QStringLiteral("PROCOD"))))).number(QStringLiteral("ESTATU"));
        // Matched on ID_PRODUTO alone, so every stock row of the product takes the same quantity.
        w.exec(QStringLiteral("UPDATE PRODUTO_ESTOQUE SET QUANTIDADE=:QUANTIDADE WHERE ID_PRODUTO=:ID_PRODUTO"),
               {{QStringLiteral("QUANTIDADE"), quantidade}, {QStringLiteral("ID_PRODUTO"), *it}});
    };
    engine.run(p);
}

void importarContasPagar(const QSqlDatabase &source, const QSqlDatabase &target, Progress &progress)
{
    requireReadable(source, {kContaPagar, kFornecedorDocumento, kTipoDocumento});
    KeepCaption bar(progress);
    PassEngine engine(source, target, bar);
    // Supplier documents and document type names come from the source; persons by CNPJ and payment
    // forms by name come from the target. A payable reaches its supplier through the CNPJ and its
    // payment form through its document type's name.
    const QHash<QString, QSqlRecord> fornecedores = firstRowByKey(source, QStringLiteral("SELECT FORCOD, FORCGC FROM FORNECEDOR"), QStringLiteral("FORCOD"));
    const QHash<QString, QSqlRecord> documentos = firstRowByKey(source, QStringLiteral("SELECT TPDCOD, TPDDES FROM TIPODOCUMENTO"), QStringLiteral("TPDCOD"));
    const QHash<QString, qint64> pessoas = idsByKey(target, QStringLiteral("SELECT CNPJ, ID FROM PESSOA ORDER BY ID"));
    const QHash<QString, qint64> formas = idsByKey(target, QStringLiteral("SELECT NOME, ID FROM FORMA_PAGAMENTO ORDER BY ID"));

    EntityPass p;
    p.sourceSql = QStringLiteral("SELECT * FROM CONTAPAGAR ORDER BY CTPID");
    p.write = [&](const SourceRow &r, RowWriter &w) {
        // Blank documents and payment names are left out of the hashes: they match nothing.
        const QString cnpj = keyText(fieldValue(fornecedores.value(keyText(r.value(QStringLiteral("FORCOD")))), QStringLiteral("FORCGC")));
        const QString forma = keyText(fieldValue(documentos.value(keyText(r.value(QStringLiteral("TPDCOD")))), QStringLiteral("TPDDES")));
        // An empty payment date, or the zero date an empty one may be stored as, is unpaid.
        const QVariant pagamento = dateOrNull(r, QStringLiteral("CTPDATPGT"));
        const QVariant vencimento = r.date(QStringLiteral("CTPDATVNC"));
        const double valor = r.number(QStringLiteral("CTPVLRNOM"));
        // id_pessoa is 0 when the supplier has no CNPJ or no person has it, and forma_pgto is 0 in
        // the same way. paga is S only when a payment date survives. The nominal value fills both
        // valor and total, and id_conta_corrente is always 1.
        w.exec(QStringLiteral("insert into contas_pagar "
                              "(id,id_pessoa,obs,valor,desconto,total,dt_emissao,dt_vencimento,dt_pagamento,numero,paga,cancelada,juros,nome,id_despesa,filial,id_veiculo,multa,"
                              "dt_vencimento_original,multa_pct,marcado,juros_pct,desconto_pct,id_usuario_pagamento,agencia,obs_exclusao,banco,cc,cheque,forma_pgto,id_conta_corrente,id_entrada) "
                              "values (:id,:id_pessoa,:obs,:valor,:desconto,:total,:dt_emissao,:dt_vencimento,:dt_pagamento,:numero,:paga,:cancelada,:juros,:nome,:id_despesa,:filial,:id_veiculo,:multa,"
                              ":dt_vencimento_original,:multa_pct,:marcado,:juros_pct,:desconto_pct,:id_usuario_pagamento,:agencia,:obs_exclusao,:banco,:cc,:cheque,:forma_pgto,:id_conta_corrente,:id_entrada)"),
               {{QStringLiteral("id"), r.integer(QStringLiteral("CTPID"))},
                {QStringLiteral("id_pessoa"), cnpj.isEmpty() ? 0 : pessoas.value(cnpj, 0)},
                {QStringLiteral("obs"), QStringLiteral("IMPORTACAO SYSPDV")},
                {QStringLiteral("valor"), valor},
                {QStringLiteral("total"), valor},
                {QStringLiteral("desconto"), 0.0},
                {QStringLiteral("desconto_pct"), 0.0},
                {QStringLiteral("dt_emissao"), r.date(QStringLiteral("CTPDATEMI"))},
                {QStringLiteral("dt_vencimento"), vencimento},
                {QStringLiteral("dt_vencimento_original"), vencimento},
                {QStringLiteral("dt_pagamento"), pagamento},
                {QStringLiteral("numero"), r.text(QStringLiteral("CTPNUM"))},
                {QStringLiteral("paga"), pagamento.isNull() ? QStringLiteral("N") : QStringLiteral("S")},
                {QStringLiteral("cancelada"), r.text(QStringLiteral("CTPLOGEXCLUSAO")).trimmed()},
                {QStringLiteral("juros"), r.number(QStringLiteral("CTPVLRJURDEV"))},
                {QStringLiteral("nome"), r.text(QStringLiteral("CTPOBS"))},
                {QStringLiteral("id_despesa"), r.integer(QStringLiteral("PLCRED"))},
                {QStringLiteral("filial"), emptyText()},
                {QStringLiteral("marcado"), emptyText()},
                {QStringLiteral("agencia"), emptyText()},
                {QStringLiteral("obs_exclusao"), emptyText()},
                {QStringLiteral("banco"), emptyText()},
                {QStringLiteral("cc"), emptyText()},
                {QStringLiteral("cheque"), emptyText()},
                {QStringLiteral("id_veiculo"), 0},
                {QStringLiteral("id_usuario_pagamento"), 0},
                {QStringLiteral("id_entrada"), 0},
                {QStringLiteral("multa"), r.number(QStringLiteral("CTPVLRMUL"))},
                {QStringLiteral("multa_pct"), r.number(QStringLiteral("CTPPERMUL"))},
                {QStringLiteral("juros_pct"), r.number(QStringLiteral("CTPPERJUR"))},
                {QStringLiteral("forma_pgto"), forma.isEmpty() ? 0 : formas.value(forma, 0)},
                {QStringLiteral("id_conta_corrente"), 1}});
    };
    // The payables keep their source ids: move the sequence past them so the ERP's next
    // payable does not collide with an imported one (never moved back).
    if (engine.run(p) > 0) advanceSequence(target, QStringLiteral("CONTAS_PAGAR"));
}

} // namespace SysPdv
