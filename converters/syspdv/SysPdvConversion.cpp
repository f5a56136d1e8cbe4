/*
 * Converts a SysPDV source database into the product database by building EntityPass values
 * (source query, optional key check, a write callback, clearing statements, a finish step, a table
 * whose sequence is restarted) and handing them to a PassEngine in a fixed order. Before anything
 * is written, each job checks the source tables and columns it reads against the SourceColumns
 * sets. The product pass reads its look-up tables through ReadAside readers started before the
 * first passes and taken only after the customers. The ProdutoLookups, ReturningInsert and
 * StagedUpdate it uses live on converter()'s stack and are captured by reference, so they must
 * outlive engine.run. The side jobs are single passes that match rows already on the target by
 * codigoProduto, document or name.
 */
#include "converters/syspdv/SysPdvConversion.h"

#include "converters/ReferenceRows.h"
#include "converters/ConverterKit.h"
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

using S = QString;

// ---- What the runs read from the SysPDV database -----------------------------------

const SourceColumns kSecao{S("SECAO"), {S("SECCOD"), S("SECDES"), S("SECSINCLD")}};
// Each set names one source table and the columns a job reads from it; the jobs pass these sets to
// requireSourceColumns before they write anything.
const SourceColumns kGrupo{S("GRUPO"), {S("GRPCOD"), S("GRPDES"), S("GRPSINCLD"), S("SECCOD")}};
const SourceColumns kFabricante{S("FABRICANTE"), {S("FABCOD"), S("FABDES")}};
const SourceColumns kFornecedor{
    S("FORNECEDOR"),
    {S("FORCOD"), S("FORCGC"), S("FORDES"), S("FORTEL"), S("FOREND"), S("FOROBS"), S("FORCEP"), S("FORBAI"),
     S("FORCID"), S("FORTRANS"), S("FORCGF"), S("FORCODIBGE"), S("FORPAIS"), S("FOREST"), S("FOREMAIL"),
     S("FORCMP"), S("FORFAN"), S("FORCON"), S("FORPFPJ"), S("FOROPTSIM")}};
const SourceColumns kCliente{
    S("CLIENTE"),
    {S("CLICOD"), S("CLICPFCGC"), S("CLIDES"), S("CLITEL"), S("CLITEL2"), S("CLIEND"), S("CLIPNTREF"),
     S("CLIOBS"), S("CLICEP"), S("CLIBAI"), S("CLICID"), S("CLIDTNAS"), S("CLIDTCAD"), S("CLIRGCGF"),
     S("CLICODIGOIBGE"), S("CLIPAIS"), S("CLIEST"), S("CLIEMAIL"), S("CLICMP"), S("CLIFAN"), S("CLICON"),
     S("CLIENDCOB"), S("CLINUMCOB"), S("CLICEPCOB"), S("CLIBAICOB"), S("CLICIDCOB"), S("CLICMPCOB"),
     S("CLIESTCOB"), S("CLILIMCRE"), S("CLIPFPJ")}};
// Read by the product pass through ColunasProduto; PROFORLIN is only used in the kProdutosEmLinha
// filter.
const SourceColumns kProduto{
    S("PRODUTO"),
    {S("PROCOD"), S("PROFORLIN"), S("TRBID"), S("GRPCOD"), S("SECCOD"), S("PRONCM"), S("PRODES"), S("PROPRC1"),
     S("PROPRCCST"), S("PROMRG1"), S("PROUNID"), S("PROVLD"), S("PROCEST"), S("PROESTMIN"), S("PROPRCVDA2"),
     S("PROPRCVDA3"), S("PRODESRDZ"), S("PRODATCADINC")}};
// Read on the impostos reader and keyed by TRBID; the product row's TRBID picks its record.
const SourceColumns kTributacao{S("TRIBUTACAO"),
                                {S("TRBID"), S("TRBALQ"), S("TRBTABB"), S("TRBCFOP"), S("TRBCSOSN"),
                                 S("TRBCFOPENT"), S("TRBCFOPSAI")}};
// Joined with IMPOSTOS_FEDERAIS in impostoFederalSql on IMPFEDSIM, which links a product to its
// PIS and COFINS rows.
const SourceColumns kImpostosProduto{S("IMPOSTOS_FEDERAIS_PRODUTO"), {S("IMPFEDSIM"), S("PROCOD")}};
const SourceColumns kImpostos{S("IMPOSTOS_FEDERAIS"),
                              {S("IMPFEDSIM"), S("IMPFEDALQSAI"), S("IMPFEDSTSAI"), S("IMPFEDDES")}};
// Keyed by NCMCOD; the product's PRONCM finds its national, state and municipal rates.
const SourceColumns kNcm{S("NCM"), {S("NCMCOD"), S("NCMALQNAC"), S("NCMALQEST"), S("NCMALQMUN")}};
// PRODUTOAUX holds a product's alternative codes: the product pass and importarReferencia both
// turn PROCODAUX into a code with codigoProduto.
const SourceColumns kProdutoAux{S("PRODUTOAUX"), {S("PROCOD"), S("PROCODAUX"), S("PROFATORMULT")}};
const SourceColumns kProdutoFornecedor{S("PRODUTO_FORNECEDOR"),
                                       {S("PROCOD"), S("FORCOD"), S("PRFREFFOR"), S("PRFQTD")}};
// ESTATU is the quantity written as the shop stock, by the product pass and by atualizarEstoque.
const SourceColumns kEstoque{S("ESTOQUE"), {S("PROCOD"), S("ESTATU")}};
const SourceColumns kFamilias{S("FAMILIAS"), {S("ID_FAMILIA"), S("NOME_FAMILIA")}};
// Read only by importarContasPagar, which keeps CTPID as the payable's id.
const SourceColumns kContaPagar{
    S("CONTAPAGAR"),
    {S("CTPID"), S("FORCOD"), S("TPDCOD"), S("CTPVLRNOM"), S("CTPDATEMI"), S("CTPDATVNC"), S("CTPDATPGT"),
     S("CTPNUM"), S("CTPLOGEXCLUSAO"), S("CTPVLRJURDEV"), S("CTPOBS"), S("PLCRED"), S("CTPVLRMUL"),
     S("CTPPERMUL"), S("CTPPERJUR")}};
// TPDDES is matched by text against FORMA_PAGAMENTO.NOME to set the payable's payment form.
const SourceColumns kTipoDocumento{S("TIPODOCUMENTO"), {S("TPDCOD"), S("TPDDES")}};
// The side jobs read only a few columns of these tables.
const SourceColumns kProdutoPrecos{S("PRODUTO"), {S("PROCOD"), S("PROFORLIN"), S("PROPRC1"), S("PROPRCCST")}};
// Payables find their person by this supplier's document (FORCGC) matched to PESSOA.CNPJ, not by
// FORCOD.
const SourceColumns kFornecedorDocumento{S("FORNECEDOR"), {S("FORCOD"), S("FORCGC")}};

// Shared by the product pass, which appends an ORDER BY, and by atualizarEstoque, which uses it as
// is, so both walk the same rows.
const QString kProdutosEmLinha = S("SELECT * FROM PRODUTO WHERE PROFORLIN = 'N'");

// Sales and telesales go with their items, payments and deliveries, children first, so
// that no orphan is left behind; payments of tables and deliveries stay.
const QStringList kEsvaziar = {
    S("DELETE FROM SAIDA_PRODUTO WHERE ID_SAIDA IN (SELECT ID FROM SAIDA)"),
    S("DELETE FROM TP_FINALIZACAO WHERE ID_SAIDA IN (SELECT ID FROM SAIDA)"),
    S("DELETE FROM SAIDA"),
    S("DELETE FROM TELEVENDAS_PRODUTOS WHERE ID_TELEVENDAS IN (SELECT ID FROM TELEVENDAS)"),
    S("DELETE FROM TELEVENDAS_FORMA_PAGAMENTO WHERE ID_TELEVENDAS IN (SELECT ID FROM TELEVENDAS)"),
    S("DELETE FROM TELEVENDAS_ENTREGA WHERE ID_TELEVENDAS IN (SELECT ID FROM TELEVENDAS)"),
    S("DELETE FROM CARGA_TELEVENDAS WHERE ID_TELEVENDAS IN (SELECT ID FROM TELEVENDAS)"),
    S("DELETE FROM TELEVENDAS"),
    S("DELETE FROM PESSOA"),
};

// Products go with their bar codes, stock rows and supplier links.
const QStringList kEsvaziarProdutos = {
    S("DELETE FROM PRODUTO_CODIGO"),
    S("DELETE FROM PRODUTO_ESTOQUE"),
    S("DELETE FROM PRODUTO_FORNECEDOR"),
    S("DELETE FROM PRODUTOS"),
};

// Trimmed text, or the fallback when nothing but blanks is left: "  S " gives "S", "   " gives the
// fallback.
QString orDefault(const QString &text, const QString &fallback)
{
    return text.trimmed().isEmpty() ? fallback : text.trimmed();
}

// A whole number or nothing: a lookup key that is blank or not a number finds no row.
std::optional<qint64> inteiro(const QVariant &v)
{
    // An empty key text gives nullopt; otherwise toLongLong must accept the text, so a value such
    // as "12a" or one past the qint64 range gives nullopt as well.
    const QString s = keyText(v);
    if (s.isEmpty()) return std::nullopt;
    bool ok = false;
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
    // The first call for a name searches the record of the row at hand and caches the position,
    // even when the search finds nothing; later calls only read the hash, so one instance must
    // serve rows of a single query.
    int operator()(const SourceRow &r, const QString &nome)
    {
        const auto it = m_pos.constFind(nome);
        if (it != m_pos.cend()) return *it;
        // Looked up on the first row the callback sees; each pass builder makes its own instance,
        // shared through a shared_ptr by every copy of the callback.
        const int i = SourceRow::indexOf(r.record(), nome);
        m_pos.insert(nome, i);
        return i;
    }

private:
    // Column name to position in the rows of one pass's query.
    QHash<QString, int> m_pos;
};

// Sections keep SECCOD as ID, so grupoPass can store a source section code directly as ID_SECAO.
EntityPass secaoPass()
{
    EntityPass p;
    p.caption = S("SEÇÂO");
    p.sourceSql = S("SELECT * FROM SECAO");
    p.existingKeysSql = S("SELECT ID FROM SECAO");
    // The key is the number as text, in the same form as the IDs read by existingKeysSql: SECCOD 7
    // gives "7", matching an existing ID 7.
    p.keyOf = [](const SourceRow &r) { return QString::number(r.integer(S("SECCOD"))); };
    p.write = [](const SourceRow &r, RowWriter &w) {
        // ELIMINADO is the trimmed SECSINCLD flag, so a padded CHAR value is stored without its
        // trailing blanks.
        w.exec(S("INSERT INTO SECAO (ID,DESCRICAO,ELIMINADO) VALUES(:ID,:DESCRICAO,:ELIMINADO)"),
               {{S("ID"), r.integer(S("SECCOD"))},
                {S("DESCRICAO"), r.text(S("SECDES"))},
                {S("ELIMINADO"), r.text(S("SECSINCLD")).trimmed()}});
    };
    // The pass engine restarts SECAO's sequence after the pass, since the IDs came from the source
    // rather than from the sequence.
    p.restartTable = S("SECAO");
    return p;
}

// GRUPO.GRPCOD keeps the SysPDV group code, by which the products find their group.
void garantirGrpcod(PassEngine &engine)
{
    // A query with WHERE 1=0 returns no rows but still fails when GRPCOD is not a column of GRUPO;
    // that failure is taken as the sign to add it.
    try {
        engine.target(S("SELECT GRPCOD FROM GRUPO WHERE 1=0"));
    } catch (const DbError &) {
        // CHAR(10) holds the trimmed GRPCOD that grupoPass writes and carregarLookups reads back.
        engine.target(S("ALTER TABLE GRUPO ADD GRPCOD CHAR(10)"));
    }
}

// Groups get their ID from the target (none is inserted), so there is no key check and products
// later find a group through GRPCOD plus section.
EntityPass grupoPass(const QSet<QString> &secoesDaOrigem)
{
    EntityPass p;
    p.caption = S("GRUPO");
    p.sourceSql = S("SELECT * FROM GRUPO");
    p.write = [secoesDaOrigem](const SourceRow &r, RowWriter &w) {
        const QString seccod = keyText(r.value(S("SECCOD")));
        // SECCOD counts only when the source's SECAO has it, in the same keyText form: SECCOD 5
        // with section 5 present gives ID_SECAO 5; SECCOD 9 with no section 9 gives 0.
        const qint64 idSecao = secoesDaOrigem.contains(seccod) ? r.integer(S("SECCOD")) : 0;
        // ID_IMPRESSORA is always 0 for converted groups.
        w.exec(S("INSERT INTO GRUPO (GRPCOD,DESCRICAO,CANCELADO,ID_SECAO,ID_IMPRESSORA) "
                 "VALUES(:GRPCOD,:DESCRICAO,:CANCELADO,:ID_SECAO,:ID_IMPRESSORA)"),
               {{S("GRPCOD"), r.text(S("GRPCOD")).trimmed()},
                {S("DESCRICAO"), r.text(S("GRPDES"))},
                {S("CANCELADO"), r.text(S("GRPSINCLD")).trimmed()},
                {S("ID_SECAO"), idSecao},
                {S("ID_IMPRESSORA"), 0}});
    };
    // Restarted after the pass so the next group the ERP makes follows the converted ones.
    p.restartTable = S("GRUPO");
    return p;
}

// Built by the shared passoFabricante helper over FABCOD and FABDES, with pularIdsExistentes
// checking FABCOD against FABRICANTE before each insert.
EntityPass fabricantePass()
{
    EntityPass p = passoFabricante(S("SELECT * FROM FABRICANTE"), S("FABCOD"), S("FABDES"));
    pularIdsExistentes(p, S("FABRICANTE"), S("FABCOD"));
    p.restartTable = S("FABRICANTE");
    return p;
}

// Suppliers go into PESSOA with ID set to FORCOD; groupInserts lets the engine group their
// inserts.
EntityPass fornecedorPass()
{
    EntityPass p;
    p.groupInserts = true;
    p.caption = S("FORNECEDOR");
    p.sourceSql = S("SELECT * FROM FORNECEDOR ORDER BY FORCOD");
    // Suppliers keep their SysPDV code as id (the supplier references point at it), so
    // the existence check is by id.
    p.existingKeysSql = S("SELECT ID FROM PESSOA");
    // Compared with the PESSOA IDs read by existingKeysSql: FORCOD 12 gives "12" and is matched
    // against an existing ID 12.
    p.keyOf = [](const SourceRow &r) { return QString::number(r.integer(S("FORCOD"))); };
    // ID is added to PESSOA's shared column set only here; customers are inserted without it.
    auto linha = std::make_shared<ColumnRow>(pessoaColumns(), QStringList{S("ID")});
    // The shared_ptr lets every copy of the write callback use one column cache and one insert
    // text.
    auto colunas = std::make_shared<Colunas>();
    p.write = [linha, colunas](const SourceRow &r, RowWriter &w) {
        Colunas &c = *colunas;
        // Phones shorter than 13 characters are kept whole; a longer one keeps its characters 2 to
        // 13, so a 14-character phone loses its first and last characters.
        const QString tel = r.text(c(r, S("FORTEL")));
        // CONTATO takes the first 50 characters, while CONTATO_COB takes the whole text.
        const QString contato = r.text(c(r, S("FORCON")));
        // Supplier rows are marked F = "S" and C = "N", T comes from FORTRANS ("N" when blank),
        // COD_PAIS defaults to "1058", DT_CADASTRO is the day of the run, and TIPO_PESSOA is 1
        // only for a trimmed "F" in FORPFPJ, 2 for anything else including blank.
        w.execValues(linha->insertSql(), linha->bind({
                        {"ID", r.integer(c(r, S("FORCOD")))},
                        {"CNPJ", r.text(c(r, S("FORCGC")))},
                        {"NOME", r.text(c(r, S("FORDES")))},
                        {"CEL1", tel.size() < 13 ? tel : tel.mid(1, 12)},
                        {"LOGRADOURO", r.text(c(r, S("FOREND")))},
                        {"OBS", r.text(c(r, S("FOROBS"))).left(50)},
                        {"CEP", r.text(c(r, S("FORCEP")))},
                        {"BAIRRO", r.text(c(r, S("FORBAI"))).left(50)},
                        {"CIDADE", r.text(c(r, S("FORCID"))).left(50)},
                        {"C", S("N")},
                        {"F", S("S")},
                        {"T", orDefault(r.text(c(r, S("FORTRANS"))), S("N"))},
                        {"DT_NASCIMENTO", nullDate()},
                        {"DT_CADASTRO", QDate::currentDate()},
                        {"INSCRICAO_ESTADUAL", r.text(c(r, S("FORCGF")))},
                        {"COD_MUNICIPIO", r.text(c(r, S("FORCODIBGE")))},
                        {"COD_PAIS", orDefault(r.text(c(r, S("FORPAIS"))), S("1058"))},
                        {"UF", r.text(c(r, S("FOREST"))).trimmed()},
                        {"EMAIL", r.text(c(r, S("FOREMAIL")))},
                        {"COMPLEMENTO", r.text(c(r, S("FORCMP")))},
                        {"FANTASIA", r.text(c(r, S("FORFAN")))},
                        {"CONTATO", contato.left(50)},
                        {"CONTATO_COB", contato},
                        {"TIPO_PESSOA", r.text(c(r, S("FORPFPJ"))).trimmed() == QLatin1String("F") ? 1 : 2},
                        {"OPTANTE_SIMPLES", orDefault(r.text(c(r, S("FOROPTSIM"))), S("N"))},
                    }));
    };
    // PESSOA's sequence is restarted after the suppliers, whose IDs came from FORCOD, and before
    // the customer pass inserts rows without an ID.
    p.restartTable = S("PESSOA");
    return p;
}

// Customers go into the same PESSOA table, with no key check: every selected row is inserted and
// gets its ID from the target.
EntityPass clientePass()
{
    EntityPass p;
    p.groupInserts = true;
    p.caption = S("CLIENTE");
    // Rows with a zero or negative CLICOD are not converted.
    p.sourceSql = S("SELECT * FROM CLIENTE WHERE CLICOD > 0 ORDER BY CLICOD");
    // No ID column here: the target assigns the customer's id.
    auto linha = std::make_shared<ColumnRow>(pessoaColumns());
    auto colunas = std::make_shared<Colunas>();
    p.write = [linha, colunas](const SourceRow &r, RowWriter &w) {
        Colunas &c = *colunas;
        // A positive credit limit makes the customer CORRENTISTA "S": 150.0 gives "S", 0 gives
        // "N".
        const double limite = r.number(c(r, S("CLILIMCRE")));
        const QString contato = r.text(c(r, S("CLICON")));
        // One IBGE code fills both the main and the billing municipality.
        const QString ibge = r.text(c(r, S("CLICODIGOIBGE")));
        // Customer rows are marked C = "S", T and F = "N" and OPTANTE_SIMPLES = "N"; phones keep
        // their first 12 characters, and OBS, BAIRRO and CIDADE their first 50.
        w.execValues(linha->insertSql(), linha->bind({
                        {"CNPJ", r.text(c(r, S("CLICPFCGC")))},
                        {"NOME", r.text(c(r, S("CLIDES")))},
                        {"CEL1", r.text(c(r, S("CLITEL"))).left(12)},
                        {"CEL2", r.text(c(r, S("CLITEL2"))).left(12)},
                        {"LOGRADOURO", r.text(c(r, S("CLIEND")))},
                        {"REFERENCIA", r.text(c(r, S("CLIPNTREF")))},
                        {"OBS", r.text(c(r, S("CLIOBS"))).left(50)},
                        {"CEP", r.text(c(r, S("CLICEP")))},
                        {"BAIRRO", r.text(c(r, S("CLIBAI"))).left(50)},
                        {"CIDADE", r.text(c(r, S("CLICID"))).left(50)},
                        {"C", S("S")},
                        {"T", S("N")},
                        {"F", S("N")},
                        {"DT_NASCIMENTO", r.date(c(r, S("CLIDTNAS")))},
                        {"DT_CADASTRO", r.date(c(r, S("CLIDTCAD")))},
                        {"INSCRICAO_ESTADUAL", r.text(c(r, S("CLIRGCGF")))},
                        {"COD_MUNICIPIO", ibge},
                        {"COD_MUNICIPIO_COB", ibge},
                        {"COD_PAIS", orDefault(r.text(c(r, S("CLIPAIS"))), S("1058"))},
                        {"UF", r.text(c(r, S("CLIEST"))).trimmed()},
                        {"EMAIL", r.text(c(r, S("CLIEMAIL")))},
                        {"COMPLEMENTO", r.text(c(r, S("CLICMP")))},
                        {"FANTASIA", r.text(c(r, S("CLIFAN")))},
                        {"CONTATO", contato.left(50)},
                        {"CONTATO_COB", contato},
                        {"LOGRADOURO_COB", r.text(c(r, S("CLIENDCOB")))},
                        {"NUMERO_COB", r.text(c(r, S("CLINUMCOB")))},
                        {"CEP_COB", r.text(c(r, S("CLICEPCOB")))},
                        {"BAIRRO_COB", r.text(c(r, S("CLIBAICOB")))},
                        {"CIDADE_COB", r.text(c(r, S("CLICIDCOB")))},
                        {"COMPLEMENTO_COB", r.text(c(r, S("CLICMPCOB")))},
                        {"UF_COB", r.text(c(r, S("CLIESTCOB"))).trimmed()},
                        {"LIMITE_CREDITO", limite},
                        {"CORRENTISTA", limite > 0 ? S("S") : S("N")},
                        {"TIPO_PESSOA", r.text(c(r, S("CLIPFPJ"))).trimmed() == QLatin1String("F") ? 1 : 2},
                        {"OPTANTE_SIMPLES", S("N")},
                    }));
    };
    // Restarted again once the customers are in.
    p.restartTable = S("PESSOA");
    return p;
}

// What a product row needs from other tables, read once before the product pass.
struct ProdutoLookups
{
    // One record per key: TRIBUTACAO by TRBID, the PIS and COFINS rows by PROCOD, NCM by NCMCOD,
    // ESTOQUE by PROCOD.
    QHash<QString, QSqlRecord> tributacao, pis, cofins, ncm, estoque;
    // Every PRODUTOAUX and PRODUTO_FORNECEDOR row of a product, under its PROCOD key text.
    QHash<QString, QList<QSqlRecord>> codigos, fornecedores;
    // Filled from the target's GRUPO after the group pass, not from the source.
    QHash<QString, qint64> grupos; // GRPCOD + '\n' + ID_SECAO -> ID
    // Positions of the columns read from the rows above (all rows of one table have the
    // same columns), so that no row looks a column up by name.
    int trbAlq = -1, trbTabb = -1, trbCfop = -1, trbCsosn = -1, trbCfopEnt = -1, trbCfopSai = -1;
    // All positions stay -1 until carregarLookups sets them from the merged hashes.
    int pisAliq = -1, pisCst = -1, cofinsAliq = -1;
    int ncmNac = -1, ncmEst = -1, ncmMun = -1, estAtu = -1;
    int auxCodigo = -1, auxFator = -1, forCod = -1, forRef = -1, forQtd = -1;
};

// The position of a column in the rows of a hash read from one query (-1 when it has no
// rows, which then are never read).
template <typename Hash>
int posicao(const Hash &rows, const QString &column)
{
    // Only the first entry matters: a record hash uses its record; a list hash skips empty lists
    // and uses the first record of the first non-empty one.
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        // Chosen at compile time, so each instantiation only holds the branch its mapped type
        // allows.
        if constexpr (std::is_same_v<typename Hash::mapped_type, QSqlRecord>) {
            return SourceRow::indexOf(*it, column);
        } else {
            if (!it->isEmpty()) return SourceRow::indexOf(it->first(), column);
        }
    }
    // Reached for an empty hash, or one whose lists are all empty.
    return -1;
}

// Positions of the product rows' columns, found on the pass's first row.
struct ColunasProduto
{
    // Positions in the product query's rows, used instead of names on every row.
    int procod, trbid, proncm, grpcod, seccod, proprc1, prodes, proprccst, promrg1, prounid, provld, procest,
        proestmin, proprcvda2, proprcvda3, prodesrdz, prodatcadinc;

    // Built once from the first row's record, as every row of the query has the same columns.
    explicit ColunasProduto(const QSqlRecord &r)
        : procod(SourceRow::indexOf(r, S("PROCOD"))), trbid(SourceRow::indexOf(r, S("TRBID"))),
          proncm(SourceRow::indexOf(r, S("PRONCM"))), grpcod(SourceRow::indexOf(r, S("GRPCOD"))),
          seccod(SourceRow::indexOf(r, S("SECCOD"))), proprc1(SourceRow::indexOf(r, S("PROPRC1"))),
          prodes(SourceRow::indexOf(r, S("PRODES"))), proprccst(SourceRow::indexOf(r, S("PROPRCCST"))),
          promrg1(SourceRow::indexOf(r, S("PROMRG1"))), prounid(SourceRow::indexOf(r, S("PROUNID"))),
          provld(SourceRow::indexOf(r, S("PROVLD"))), procest(SourceRow::indexOf(r, S("PROCEST"))),
          proestmin(SourceRow::indexOf(r, S("PROESTMIN"))), proprcvda2(SourceRow::indexOf(r, S("PROPRCVDA2"))),
          proprcvda3(SourceRow::indexOf(r, S("PROPRCVDA3"))), prodesrdz(SourceRow::indexOf(r, S("PRODESRDZ"))),
          prodatcadinc(SourceRow::indexOf(r, S("PRODATCADINC")))
    {
    }
};

// The newline keeps the parts apart: GRPCOD "07" in section 3 gives "07\n3", and "1" plus 23
// cannot meet "12" plus 3.
QString chaveGrupo(const QString &grpcod, qint64 idSecao) { return grpcod + QLatin1Char('\n') + QString::number(idSecao); }

// %1 becomes the tribute name, so the filter is IMPFEDDES LIKE '%PIS%' or '%COFINS%'; the GROUP BY
// drops repeated product/rate/CST rows, and ORDER BY 1, 2, 3 sorts them by product, then rate,
// then CST.
QString impostoFederalSql(const char *tributo)
{
    return S("SELECT IFP.PROCOD, IFS.IMPFEDALQSAI, IFS.IMPFEDSTSAI "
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
    // Each member runs its reads on a connection of its own; carregarLookups takes them in
    // declaration order.
    ReadAside<ProdutoLookups> impostos, tabelas, filhos;

    // Constructed in converter() before the target is emptied, so the three readers run while the
    // first passes write.
    LeituraLookups(const QSqlDatabase &source, const QSqlDatabase &target)
        : impostos(source, target,
                   [](const QSqlDatabase &db) {
                       ProdutoLookups l;
                       // Taxes part: tributacao, then PIS, then COFINS.
                       l.tributacao = firstRowByKey(db, S("SELECT * FROM TRIBUTACAO"), S("TRBID"));
                       l.pis = firstRowByKey(db, impostoFederalSql("PIS"), S("PROCOD"));
                       l.cofins = firstRowByKey(db, impostoFederalSql("COFINS"), S("PROCOD"));
                       return l;
                   }),
          tabelas(source, target,
                  [](const QSqlDatabase &db) {
                      ProdutoLookups l;
                      // Only the four NCM columns the product pass reads are selected.
                      l.ncm = firstRowByKey(db, S("SELECT NCMCOD, NCMALQNAC, NCMALQEST, NCMALQMUN FROM NCM"), S("NCMCOD"));
                      l.estoque = firstRowByKey(db, S("SELECT * FROM ESTOQUE"), S("PROCOD"));
                      return l;
                  }),
          filhos(source, target, [](const QSqlDatabase &db) {
              ProdutoLookups l;
              // Child rows part: every alternative code and supplier link, grouped by PROCOD.
              l.codigos = rowsByKey(db, S("SELECT * FROM PRODUTOAUX"), S("PROCOD"));
              l.fornecedores = rowsByKey(db, S("SELECT * FROM PRODUTO_FORNECEDOR"), S("PROCOD"));
              return l;
          })
    {
    }
};

// Merges the three reader results into one ProdutoLookups, sets the column positions once, then
// reads the groups written by the group pass.
ProdutoLookups carregarLookups(LeituraLookups &leitura, PassEngine &engine)
{
    // Taken in the readers' order, so a failed read surfaces in that order.
    ProdutoLookups l = leitura.impostos.take();
    ProdutoLookups t = leitura.tabelas.take();
    l.ncm = std::move(t.ncm);
    l.estoque = std::move(t.estoque);
    ProdutoLookups f = leitura.filhos.take();
    l.codigos = std::move(f.codigos);
    l.fornecedores = std::move(f.fornecedores);
    // Positions are found after the merge, on the first row of each hash, so a hash without rows
    // leaves its positions at -1.
    l.trbAlq = posicao(l.tributacao, S("TRBALQ"));
    l.trbTabb = posicao(l.tributacao, S("TRBTABB"));
    l.trbCfop = posicao(l.tributacao, S("TRBCFOP"));
    l.trbCsosn = posicao(l.tributacao, S("TRBCSOSN"));
    l.trbCfopEnt = posicao(l.tributacao, S("TRBCFOPENT"));
    l.trbCfopSai = posicao(l.tributacao, S("TRBCFOPSAI"));
    l.pisAliq = posicao(l.pis, S("IMPFEDALQSAI"));
    l.pisCst = posicao(l.pis, S("IMPFEDSTSAI"));
    l.cofinsAliq = posicao(l.cofins, S("IMPFEDALQSAI"));
    l.ncmNac = posicao(l.ncm, S("NCMALQNAC"));
    l.ncmEst = posicao(l.ncm, S("NCMALQEST"));
    l.ncmMun = posicao(l.ncm, S("NCMALQMUN"));
    l.estAtu = posicao(l.estoque, S("ESTATU"));
    l.auxCodigo = posicao(l.codigos, S("PROCODAUX"));
    l.auxFator = posicao(l.codigos, S("PROFATORMULT"));
    l.forCod = posicao(l.fornecedores, S("FORCOD"));
    l.forRef = posicao(l.fornecedores, S("PRFREFFOR"));
    l.forQtd = posicao(l.fornecedores, S("PRFQTD"));
    // Runs after the group pass, which is why grupos comes from the target and not from a reader
    // thread.
    try {
        QSqlQuery q = engine.target(S("SELECT GRPCOD, ID_SECAO, ID FROM GRUPO ORDER BY ID"));
        while (q.next()) {
            // Built with keyText, as in the product pass, so both sides form the key from the same
            // text.
            const QString k = chaveGrupo(keyText(q.value(0)), q.value(1).toLongLong());
            // With ORDER BY ID, the first ID seen for a key is kept: two groups with GRPCOD "5" in
            // section 2, IDs 8 and 11, map "5\n2" to 8.
            if (!l.grupos.contains(k)) l.grupos.insert(k, q.value(2).toLongLong());
        }
    } catch (const DbError &) {
        // No GRPCOD on the product database yet: no product finds a group.
    }
    return l;
}

// The product row's columns after the shared set.
QStringList colunasDepoisProduto() { return {S("DT_CADASTRO"), S("LOJA"), S("TEMPORARIO")}; }

// l, inserir and estoque are captured by reference and must live until the pass and its finish
// step have run.
EntityPass produtoPass(const ProdutoLookups &l, ReturningInsert &inserir, StagedUpdate &estoque)
{
    EntityPass p;
    p.groupInserts = true;
    p.caption = S("PRODUTO");
    // Ordered by PROCOD so the inserted product IDs follow the source code order.
    p.sourceSql = kProdutosEmLinha + S(" ORDER BY PROCOD");
    // The engine is given the DELETEs of products and of their codes, stock rows and supplier
    // links.
    p.clearing = kEsvaziarProdutos;
    // Empty until the first row arrives, since the positions need a row's record.
    auto colunas = std::make_shared<std::optional<ColunasProduto>>();
    auto linha = std::make_shared<ColumnRow>(produtosColumns(), QStringList(), colunasDepoisProduto());
    p.write = [&l, &inserir, &estoque, colunas, linha](const SourceRow &r, RowWriter &w) {
        if (!*colunas) colunas->emplace(r.record());
        const ColunasProduto &c = **colunas;
        // procod is the raw key text the look-up hashes use; codigo is the shortened code stored
        // as CODIGO.
        const QString procod = keyText(r.value(c.procod));
        const QString codigo = codigoProduto(r.text(c.procod));
        // A key with no record gives an empty QSqlRecord, so the SourceRow over it has no fields.
        const SourceRow trib(l.tributacao.value(keyText(r.value(c.trbid))));
        const SourceRow pis(l.pis.value(procod));
        const SourceRow cofins(l.cofins.value(procod));
        const SourceRow ncm(l.ncm.value(keyText(r.value(c.proncm))));
        const QString grpcod = keyText(r.value(c.grpcod));
        const std::optional<qint64> seccod = inteiro(r.value(c.seccod));
        // The group ID is 0 without a numeric SECCOD, without a GRPCOD or without a match: GRPCOD
        // "12" and SECCOD "3" look up "12\n3".
        const qint64 idGrupo = seccod && !grpcod.isEmpty() ? l.grupos.value(chaveGrupo(grpcod, *seccod), 0) : 0;
        const double preco = r.number(c.proprc1);
        const double pisAliq = pis.number(l.pisAliq);
        const double cofinsAliq = cofins.number(l.cofinsAliq);
        // One quantity fills both LOJA on the row and the staged stock update.
        const double quantidade = SourceRow(l.estoque.value(procod)).number(l.estAtu);

        // insertValues returns the new product's ID, which the code and supplier rows below refer
        // to.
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
            {"CSTPISCOFINSENTRADA", S("50")},
            {"ICMSSAIDA", trib.number(l.trbAlq)},
            {"CST", S("0") + trib.text(l.trbTabb).trimmed()},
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

        // Each PRODUTOAUX row of the product becomes a code of the new product, with its
        // multiplication factor.
        for (const QSqlRecord &rec : l.codigos.value(procod)) {
            const SourceRow aux(rec);
            escreverProdutoCodigo(w, id, codigoProduto(aux.text(l.auxCodigo)), aux.number(l.auxFator));
        }
        // FORCOD is used as the person ID, which holds because the supplier pass stored FORCOD as
        // PESSOA.ID.
        for (const QSqlRecord &rec : l.fornecedores.value(procod)) {
            const SourceRow ref(rec);
            escreverProdutoFornecedor(w, ref.integer(l.forCod), id, ref.text(l.forRef), 0.0, ref.number(l.forQtd), 0.0);
        }
        // The stock rows the product database made for the new product are found by
        // product and place, which nothing indexes: staged, and written once per pass.
        estoque.add(w, {{S("QUANTIDADE"), quantidade}, {S("ID_PRODUTO"), id}, {S("ID_ESTOQUE"), 1}});
    };
    // The staged stock rows are written once, after the last product.
    p.finish = [&estoque] { estoque.apply(); };
    // PRODUTOS' sequence is restarted after the products are in.
    p.restartTable = S("PRODUTOS");
    return p;
}

// The source's section codes in keyText form, used by grupoPass to keep or drop a group's section.
QSet<QString> codigosDeSecao(const QSqlDatabase &source)
{
    QSet<QString> out;
    QSqlQuery q = execSql(source, S("SELECT SECCOD FROM SECAO"));
    while (q.next()) out.insert(keyText(q.value(0)));
    return out;
}

} // namespace

// importarReferencia and atualizarEstoque find converted products by comparing this result with
// PRODUTOS.CODIGO, so it must give the same code the product pass stored.
QString codigoProduto(const QString &procod) { return cut(procod, 2, 13).trimmed(); }

// Order matters: sections before groups (ID_SECAO), groups before the group look-up, suppliers
// before the products that link to them by FORCOD.
void converter(const QSqlDatabase &source, const QSqlDatabase &target, Progress &progress)
{
    // Everything the run reads is checked before the product database is emptied.
    requireSourceColumns(source, {kSecao, kGrupo, kFabricante, kFornecedor, kCliente, kProduto, kTributacao,
                                  kImpostosProduto, kImpostos, kNcm, kProdutoAux, kProdutoFornecedor, kEstoque});
    // Created before the engine and before any DELETE, so the look-up reads overlap the writing
    // passes.
    LeituraLookups leitura(source, target);
    PassEngine engine(source, target, progress);
    // Progress shows the first pass's caption while the target is emptied.
    progress.setCaption(S("SEÇÂO"));
    progress.setPosition(0);
    // The statements run in list order, children before parents.
    for (const QString &sql : kEsvaziar) engine.target(sql);

    engine.run(secaoPass());
    // The section codes are read from the source, not from the target.
    const EntityPass grupos = grupoPass(codigosDeSecao(source));
    // GRPCOD is added only when the source has groups; without them the group read in
    // carregarLookups fails, is caught, and no product gets a group.
    if (engine.countRows(grupos.sourceSql) > 0) garantirGrpcod(engine);
    engine.run(grupos);
    engine.run(fabricantePass());
    engine.run(fornecedorPass());
    engine.run(clientePass());

    // Taken only now, after the customers, because the group look-up needs the groups written.
    const ProdutoLookups lookups = carregarLookups(leitura, engine);
    // The insert text is built from the same shared set and after-columns as produtoPass's
    // ColumnRow, so its bound values line up with the columns.
    ReturningInsert inserirProduto(engine, produtosColumns().insertSql({}, colunasDepoisProduto()));
    // Stock rows are matched on ID_PRODUTO and ID_ESTOQUE, and only QUANTIDADE is set.
    StagedUpdate estoque(engine, S("PRODUTO_ESTOQUE"), {S("QUANTIDADE")}, {S("ID_PRODUTO"), S("ID_ESTOQUE")});
    engine.run(produtoPass(lookups, inserirProduto, estoque));
}

// Nothing is deleted first, so each run adds a row for every matched PRODUTOAUX row.
void importarReferencia(const QSqlDatabase &source, const QSqlDatabase &target, Progress &progress)
{
    requireSourceColumns(source, {kProdutoAux});
    KeepCaption bar(progress);
    PassEngine engine(source, target, bar);
    // Maps each target product code to its ID, in ID order.
    const QHash<QString, qint64> produtos = idsByKey(target, S("SELECT CODIGO, ID FROM PRODUTOS ORDER BY ID"));
    EntityPass p;
    p.sourceSql = S("SELECT * FROM PRODUTOAUX");
    p.write = [&produtos](const SourceRow &r, RowWriter &w) {
        // The source PROCOD goes through codigoProduto to match the CODIGO the product pass
        // stored.
        const auto it = produtos.constFind(codigoProduto(r.text(S("PROCOD"))));
        if (it == produtos.cend()) return; // a code of a product that is not there is not stored
        w.exec(S("INSERT INTO PRODUTO_CODIGO (ID_PRODUTO,CODIGO,NOME,MULTIPLICADOR) "
                 "VALUES (:ID_PRODUTO,:CODIGO,:NOME,:MULTIPLICADOR)"),
               {{S("ID_PRODUTO"), *it},
                {S("CODIGO"), codigoProduto(r.text(S("PROCODAUX")))},
                {S("NOME"), emptyText()},
                {S("MULTIPLICADOR"), r.number(S("PROFATORMULT"))}});
    };
    engine.run(p);
}

// FAMILIA is emptied by the pass's clearing list, and the family IDs are kept from ID_FAMILIA.
void importarFamilia(const QSqlDatabase &source, const QSqlDatabase &target, Progress &progress)
{
    // The maximum is set to 0 before the column check, so the bar shows no range even if the check
    // throws.
    progress.setMaximum(0);
    requireSourceColumns(source, {kFamilias});
    KeepCaption bar(progress);
    PassEngine engine(source, target, bar);
    EntityPass p;
    p.sourceSql = S("SELECT * FROM FAMILIAS ORDER BY ID_FAMILIA");
    p.clearing = {S("DELETE FROM FAMILIA")};
    p.write = [](const SourceRow &r, RowWriter &w) {
        w.exec(S("INSERT INTO FAMILIA (ID,DESCRICAO,CANCELADO) VALUES(:ID,:DESCRICAO,:CANCELADO)"),
               {{S("ID"), r.integer(S("ID_FAMILIA"))}, {S("DESCRICAO"), r.text(S("NOME_FAMILIA"))}, {S("CANCELADO"), S("N")}});
    };
    engine.run(p);
}

// Updates prices, costs and stock of products already converted, matched through codigoProduto; it
// inserts nothing.
void atualizarEstoque(const QSqlDatabase &source, const QSqlDatabase &target, Progress &progress)
{
    requireSourceColumns(source, {kProdutoPrecos, kEstoque});
    PassEngine engine(source, target, progress);
    const QHash<QString, qint64> produtos = idsByKey(target, S("SELECT CODIGO, ID FROM PRODUTOS ORDER BY ID"));
    // All ESTOQUE rows are read on the caller's source connection before the pass starts.
    const QHash<QString, QSqlRecord> estoque = firstRowByKey(source, S("SELECT * FROM ESTOQUE"), S("PROCOD"));
    EntityPass p;
    p.caption = S("ATUALIZADO O ESTOQUE DOS PRODUTOS");
    p.sourceSql = kProdutosEmLinha;
    p.write = [&produtos, &estoque](const SourceRow &r, RowWriter &w) {
        const auto it = produtos.constFind(codigoProduto(r.text(S("PROCOD"))));
        // Source products whose code is not in PRODUTOS are skipped.
        if (it == produtos.cend()) return; // not converted: nothing to update
        const double preco = r.number(S("PROPRC1"));
        const double custo = r.number(S("PROPRCCST"));
        // The sale price fills PRECO_VENDA and PRECO_SUGERIDO; PROPRCCST fills the purchase price
        // and every cost column.
        w.exec(S("UPDATE PRODUTOS SET PRECO_VENDA=:PRECO_VENDA,PRECO_COMPRA=:PRECO_COMPRA,PRECO_SUGERIDO=:PRECO_SUGERIDO,"
                 "CUSTO_LIQUIDO=:CUSTO_LIQUIDO,CUSTO_MEDIO_NOVO=:CUSTO_MEDIO_NOVO,CUSTO_MEDIO=:CUSTO_MEDIO,CUSTO_TOTAL=:CUSTO_TOTAL "
                 "WHERE ID=:ID"),
               {{S("PRECO_VENDA"), preco}, {S("PRECO_SUGERIDO"), preco}, {S("PRECO_COMPRA"), custo},
                {S("CUSTO_LIQUIDO"), custo}, {S("CUSTO_MEDIO_NOVO"), custo}, {S("CUSTO_MEDIO"), custo},
                {S("CUSTO_TOTAL"), custo}, {S("ID"), *it}});
        // The stock is keyed by the raw PROCOD text, as in the product pass, not by the shortened
        // code.
        const double quantidade = SourceRow(estoque.value(keyText(r.value(S("PROCOD"))))).number(S("ESTATU"));
        // Every PRODUTO_ESTOQUE row of the product is set, whatever its ID_ESTOQUE.
        w.exec(S("UPDATE PRODUTO_ESTOQUE SET QUANTIDADE=:QUANTIDADE WHERE ID_PRODUTO=:ID_PRODUTO"),
               {{S("QUANTIDADE"), quantidade}, {S("ID_PRODUTO"), *it}});
    };
    engine.run(p);
}

// Supplier and payment form are found through texts: FORCOD to FORCGC to PESSOA.CNPJ, and TPDCOD
// to TPDDES to FORMA_PAGAMENTO.NOME.
void importarContasPagar(const QSqlDatabase &source, const QSqlDatabase &target, Progress &progress)
{
    requireSourceColumns(source, {kContaPagar, kFornecedorDocumento, kTipoDocumento});
    KeepCaption bar(progress);
    PassEngine engine(source, target, bar);
    const QHash<QString, QSqlRecord> fornecedores =
        firstRowByKey(source, S("SELECT FORCOD, FORCGC FROM FORNECEDOR"), S("FORCOD"));
    const QHash<QString, QSqlRecord> documentos =
        firstRowByKey(source, S("SELECT TPDCOD, TPDDES FROM TIPODOCUMENTO"), S("TPDCOD"));
    // Target persons by document, in ID order.
    const QHash<QString, qint64> pessoas = idsByKey(target, S("SELECT CNPJ, ID FROM PESSOA ORDER BY ID"));
    // Target payment forms by name, in ID order.
    const QHash<QString, qint64> formas = idsByKey(target, S("SELECT NOME, ID FROM FORMA_PAGAMENTO ORDER BY ID"));

    EntityPass p;
    p.sourceSql = S("SELECT * FROM CONTAPAGAR ORDER BY CTPID");
    // Captures the four look-up hashes by reference; they live until engine.run returns.
    p.write = [&](const SourceRow &r, RowWriter &w) {
        // Blank documents and payment names are left out of the hashes: they match nothing.
        const QString cnpj = keyText(fieldValue(fornecedores.value(keyText(r.value(S("FORCOD")))), S("FORCGC")));
        // Likewise, a document type with no row or a blank description gives forma_pgto 0.
        const QString forma = keyText(fieldValue(documentos.value(keyText(r.value(S("TPDCOD")))), S("TPDDES")));
        // An empty payment date, or the zero date an empty one may be stored as, is unpaid.
        const QVariant pagamento = dateOrNull(r, S("CTPDATPGT"));
        // One due date fills both dt_vencimento and dt_vencimento_original.
        const QVariant vencimento = r.date(S("CTPDATVNC"));
        const double valor = r.number(S("CTPVLRNOM"));
        // paga follows the payment date: a row with a CTPDATPGT value is "S", one with none is
        // "N"; valor and total both take CTPVLRNOM, discounts are 0 and id_conta_corrente is 1.
        w.exec(S("insert into contas_pagar "
                 "(id,id_pessoa,obs,valor,desconto,total,dt_emissao,dt_vencimento,dt_pagamento,numero,paga,cancelada,juros,nome,id_despesa,filial,id_veiculo,multa,"
                 "dt_vencimento_original,multa_pct,marcado,juros_pct,desconto_pct,id_usuario_pagamento,agencia,obs_exclusao,banco,cc,cheque,forma_pgto,id_conta_corrente,id_entrada) "
                 "values (:id,:id_pessoa,:obs,:valor,:desconto,:total,:dt_emissao,:dt_vencimento,:dt_pagamento,:numero,:paga,:cancelada,:juros,:nome,:id_despesa,:filial,:id_veiculo,:multa,"
                 ":dt_vencimento_original,:multa_pct,:marcado,:juros_pct,:desconto_pct,:id_usuario_pagamento,:agencia,:obs_exclusao,:banco,:cc,:cheque,:forma_pgto,:id_conta_corrente,:id_entrada)"),
               {{S("id"), r.integer(S("CTPID"))},
                {S("id_pessoa"), cnpj.isEmpty() ? 0 : pessoas.value(cnpj, 0)},
                {S("obs"), S("IMPORTACAO SYSPDV")},
                {S("valor"), valor},
                {S("total"), valor},
                {S("desconto"), 0.0},
                {S("desconto_pct"), 0.0},
                {S("dt_emissao"), r.date(S("CTPDATEMI"))},
                {S("dt_vencimento"), vencimento},
                {S("dt_vencimento_original"), vencimento},
                {S("dt_pagamento"), pagamento},
                {S("numero"), r.text(S("CTPNUM"))},
                {S("paga"), pagamento.isNull() ? S("N") : S("S")},
                {S("cancelada"), r.text(S("CTPLOGEXCLUSAO")).trimmed()},
                {S("juros"), r.number(S("CTPVLRJURDEV"))},
                {S("nome"), r.text(S("CTPOBS"))},
                {S("id_despesa"), r.integer(S("PLCRED"))},
                {S("filial"), emptyText()},
                {S("marcado"), emptyText()},
                {S("agencia"), emptyText()},
                {S("obs_exclusao"), emptyText()},
                {S("banco"), emptyText()},
                {S("cc"), emptyText()},
                {S("cheque"), emptyText()},
                {S("id_veiculo"), 0},
                {S("id_usuario_pagamento"), 0},
                {S("id_entrada"), 0},
                {S("multa"), r.number(S("CTPVLRMUL"))},
                {S("multa_pct"), r.number(S("CTPPERMUL"))},
                {S("juros_pct"), r.number(S("CTPPERJUR"))},
                {S("forma_pgto"), forma.isEmpty() ? 0 : formas.value(forma, 0)},
                {S("id_conta_corrente"), 1}});
    };
    // The payables keep their source ids: move the sequence past them so the ERP's next
    // payable does not collide with an imported one (never moved back).
    if (engine.run(p) > 0) advanceSequence(target, S("CONTAS_PAGAR"));
}

} // namespace SysPdv
