/*
 * Converts the source's ESTOQUE rows into PRODUTOS with one EntityPass. converter checks the
 * tables and columns in kOrigem, loads NCM_TAB and CEST into hashes keyed by their ID text, builds
 * the group cache, then runs produtoPass. The pass clears the products and their stock, bar-code
 * and supplier rows except row 0, writes each source row through its write lambda, then sets
 * ESTOQUE and restarts the PRODUTOS table. The lambda holds the Lookups and Grupos by reference,
 * so these locals of converter must outlive engine.run.
 */
#include "converters/gdoor/GdoorConversion.h"

#include "core/text/lib.h"
#include "converters/ConverterKit.h"
#include "core/pass/ColumnSets.h"
#include "core/pass/Converter.h"
#include "core/pass/Pass.h"

#include <QSqlQuery>

namespace Gdoor {

namespace {

using S = QString;

// Every table and column the pass reads, checked up front so that a source missing one fails
// before anything is deleted.
const QList<SourceColumns> kOrigem = {
    {S("ESTOQUE"),
     {S("CODIGO"), S("GRUPO"), S("DESCRICAO"), S("BARRAS"), S("PRECO_VENDA"), S("PRECO_CUSTO"), S("SITUACAO"),
      S("MARGEM_LUCRO"), S("UND"), S("VALIDADE"), S("COD_NCM"), S("PIS_ALIQ_NOR"), S("COFINS_ALIQ_NOR"),
      S("ALIQ_IPI"), S("ST"), S("PIS_CODIGO"), S("ID_NCM"), S("COD_CEST"), S("CUSTO_MEDIO"), S("QTD")}},
    {S("NCM_TAB"), {S("ID"), S("ALIQ_FED_NAC"), S("ALIQ_EST"), S("ALIQ_MUN")}},
    {S("CEST"), {S("ID"), S("CODIGO")}},
};

// Groups by name; a new name is inserted on first use and its id read back.
class Grupos
{
public:
    explicit Grupos(PassEngine &engine)
        : m_ids(idsByKey(engine.targetDb(), S("SELECT DESCRICAO, ID FROM GRUPO ORDER BY ID"))),
          m_inserir(engine, S("INSERT INTO GRUPO (DESCRICAO,CANCELADO,ID_SECAO,ID_IMPRESSORA) "
                              "VALUES(:DESCRICAO,:CANCELADO,:ID_SECAO,:ID_IMPRESSORA)"))
    {
    }

    // The group of a source GRUPO text: 0 when blank.
    qint64 idDe(const QString &grupo)
    {
        // Names are trimmed and upper-cased before lookup, so " bebidas " and "BEBIDAS" share one
        // group.
        const QString nome = grupo.trimmed().toUpper();
        if (nome.isEmpty()) return 0;
        auto it = m_ids.constFind(nome);
        if (it != m_ids.cend()) return *it;
        // A new group gets CANCELADO 'N', ID_SECAO 0 and ID_IMPRESSORA 0, and its returned id is
        // cached for later rows.
        const qint64 id = m_inserir({{S("DESCRICAO"), nome}, {S("CANCELADO"), S("N")}, {S("ID_SECAO"), 0},
                                     {S("ID_IMPRESSORA"), 0}});
        m_ids.insert(nome, id);
        return id;
    }

private:
    QHash<QString, qint64> m_ids;
    ReturningInsert m_inserir;
};

// Source rows of NCM_TAB and CEST keyed by their ID text, for lookup by a product's ID_NCM and
// COD_CEST.
struct Lookups
{
    QHash<QString, QSqlRecord> ncm, cest;
};

EntityPass produtoPass(const Lookups &l, Grupos &grupos);

} // namespace

// A price above kPrecoMaximo becomes kPrecoSubstituto; a price equal to the limit is kept.
double precoVenda(double precoOrigem) { return precoOrigem > kPrecoMaximo ? kPrecoSubstituto : precoOrigem; }

// Gives 5405 for a CSOSN 201, 202, 203 or 500, a two-character CST 10, 30, 60 or 70, or a
// three-character code ending in one of those. Anything else gives 5102. For example, "060" and
// "500" give 5405, while "102" (ending "02") and "0" give 5102.
QString cfopNfce(const QString &codigoTributacao)
{
    static const QStringList csosnSubstituicao = {S("201"), S("202"), S("203"), S("500")};
    static const QStringList cstSubstituicao = {S("10"), S("30"), S("60"), S("70")};
    const QString c = codigoTributacao.trimmed();
    const bool substituicao = csosnSubstituicao.contains(c) || (c.size() == 2 && cstSubstituicao.contains(c))
                              // a CST written with its origin digit in front ("060")
                              || (c.size() == 3 && cstSubstituicao.contains(c.right(2)));
    return substituicao ? S("5405") : S("5102");
}

void converter(const QSqlDatabase &source, const QSqlDatabase &target, Progress &progress)
{
    // The source is checked before the product database loses its products.
    requireSourceColumns(source, kOrigem);
    PassEngine engine(source, target, progress);
    Lookups l;
    l.ncm = firstRowByKey(source, S("SELECT * FROM NCM_TAB"), S("ID"));
    l.cest = firstRowByKey(source, S("SELECT * FROM CEST"), S("ID"));
    // Read before the pass clears products. GRUPO is not in the clearing list, so existing groups
    // are reused.
    Grupos grupos(engine);
    engine.run(produtoPass(l, grupos));
}

namespace {

EntityPass produtoPass(const Lookups &l, Grupos &grupos)
{
    EntityPass p;
    p.groupInserts = true;
    p.caption = S("PRODUTO");
    // Ordered by CODIGO, which also becomes each product's ID.
    p.sourceSql = S("SELECT * FROM ESTOQUE ORDER BY CODIGO");
    // Products go with their stock rows, bar codes and supplier links; row 0 stays.
    p.clearing = {S("DELETE FROM PRODUTO_ESTOQUE WHERE ID_PRODUTO > 0"),
                  S("DELETE FROM PRODUTO_CODIGO WHERE ID_PRODUTO > 0"),
                  S("DELETE FROM PRODUTO_FORNECEDOR WHERE ID_PRODUTO > 0"),
                  S("DELETE FROM PRODUTOS WHERE ID > 0")};
    // Shared so that every copy of the write lambda uses the one ColumnRow built here.
    auto linha = std::make_shared<ColumnRow>(produtosColumns(), QStringList{S("ID")}, QStringList{S("LOJA"), S("TEMPORARIO")});
    // l and grupos are captured by reference and belong to converter's stack.
    p.write = [&l, &grupos, linha](const SourceRow &r, RowWriter &w) {
        const QString barras = r.text(S("BARRAS"));
        // The 13-character code comes from BARRAS when it has any non-blank character, and from
        // the source CODIGO otherwise.
        const QString codigo = barras.trimmed().isEmpty() ? StrZero(r.text(S("CODIGO")), 13) : StrZero(barras, 13);
        const double preco = precoVenda(r.number(S("PRECO_VENDA")));
        const double custo = r.number(S("PRECO_CUSTO"));
        const double custoMedio = r.number(S("CUSTO_MEDIO"));
        const double pis = r.number(S("PIS_ALIQ_NOR"));
        const double cofins = r.number(S("COFINS_ALIQ_NOR"));
        const QString st = r.text(S("ST")).trimmed();
        const QString cstPisCofins = r.text(S("PIS_CODIGO")).trimmed();
        // An ID_NCM or COD_CEST not found in the hash gives an empty QSqlRecord.
        const SourceRow ncm(l.ncm.value(keyText(r.value(S("ID_NCM")))));
        const SourceRow cest(l.cest.value(keyText(r.value(S("COD_CEST")))));
        // The group is resolved, and inserted if new, before the product row that points at it is
        // written.
        const qint64 idGrupo = grupos.idDe(r.text(S("GRUPO")));
        // ST goes unchanged into CSOSN and through cfopNfce into CFOP_NFCE, while CST is fixed at
        // 000. Any SITUACAO other than ATIVO (compared trimmed and upper-cased) sets ELIMINADO to
        // 'S'. NOME is cut to 70 characters and UNIDADE to 2.
        w.execValues(linha->insertSql(), linha->bind({
                        {"ID", r.integer(S("CODIGO"))},
                        {"ID_GRUPO", idGrupo},
                        {"CODIGO", codigo},
                        {"NOME", RemoveAcento(r.text(S("DESCRICAO"))).toUpper().left(70)},
                        {"PRECO_VENDA", preco},
                        {"PRECO_VENDA2", preco},
                        {"PRECO_VENDA3", preco},
                        {"PRECO_VENDA4", preco},
                        {"PRECO_VENDA5", preco},
                        {"PRECO_VENDA6", preco},
                        {"PRECO_VENDA1", 0.0},
                        {"PRECO_SUGERIDO", 0.0},
                        {"PRECO_COMPRA", custo},
                        {"CUSTO_TOTAL", custo},
                        {"CUSTO_LIQUIDO", custo},
                        {"CUSTO_MEDIO", custoMedio},
                        {"CUSTO_MEDIO_NOVO", custoMedio},
                        {"ELIMINADO", r.text(S("SITUACAO")).trimmed().toUpper() == QLatin1String("ATIVO") ? S("N") : S("S")},
                        {"MARKUP", r.number(S("MARGEM_LUCRO"))},
                        {"UNIDADE", r.text(S("UND")).left(2)},
                        {"VENCIMENTO", r.integer(S("VALIDADE"))},
                        {"ESTOQUE_MINIMO", 0},
                        {"RENDIMENTO", 0.0},
                        {"NCM", r.text(S("COD_NCM")).trimmed()},
                        {"PISCREDITO", pis},
                        {"PISDEBITO", pis},
                        {"COFINSCREDITO", cofins},
                        {"COFINSDEBITO", cofins},
                        {"IPIENTRADA", r.number(S("ALIQ_IPI"))},
                        {"ICMSSAIDA", 0.0},
                        {"CST", S("000")},
                        {"CFOP_NFCE", cfopNfce(st)},
                        {"CSOSN", st},
                        {"CSTPISCOFINSENTRADA", cstPisCofins},
                        {"CSTPISCOFINSSAIDA", cstPisCofins},
                        {"FEDERAL", ncm.number(S("ALIQ_FED_NAC"))},
                        {"ESTADUAL", ncm.number(S("ALIQ_EST"))},
                        {"MUNICIPAL", ncm.number(S("ALIQ_MUN"))},
                        {"CEST", cest.text(S("CODIGO")).trimmed()},
                        {"LOJA", r.number(S("QTD"))},
                        {"TEMPORARIO", 0.0},
                    }));
    };
    // TEMPORARIO is written as 0, so ESTOQUE ends equal to the source QTD held in LOJA.
    p.after = {S("UPDATE PRODUTOS SET ESTOQUE = LOJA + TEMPORARIO")};
    p.restartTable = S("PRODUTOS");
    return p;
}

} // namespace

} // namespace Gdoor
