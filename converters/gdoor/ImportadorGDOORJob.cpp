/*
 * Replaces the product database's PRODUTOS with the source's ESTOQUE rows in one EntityPass.
 * converter first requires the tables and columns in kOrigem to be readable, then loads NCM_TAB
 * and CEST into hashes keyed by ID text and builds the group cache from GRUPO. produtoPass clears
 * products and their linked rows except row 0, maps each source row to one product row, and
 * finally recomputes ESTOQUE and restarts the PRODUTOS table. Grupos and Lookups are captured by
 * reference in the write lambda and must stay alive until engine.run ends.
 */
#include "converters/gdoor/ImportadorGDOORJob.h"

#include "core/text/lib.h"
#include "converters/ConverterKit.h"
#include "converters/SharedSteps.h"
#include "core/pass/ColumnSets.h"
#include "core/pass/Pass.h"

#include <QSqlQuery>

namespace Gdoor {

namespace {

// Tables and columns the pass reads; requireReadable checks all of them before the products are
// cleared.
const QList<TableColumns> kOrigem = {
    {QStringLiteral("ESTOQUE"),
     {QStringLiteral("CODIGO"), QStringLiteral("GRUPO"), QStringLiteral("DESCRICAO"), QStringLiteral("BARRAS"), QStringLiteral("PRECO_VENDA"), QStringLiteral("PRECO_CUSTO"), QStringLiteral("SITUACAO"),
      QStringLiteral("MARGEM_LUCRO"), QStringLiteral("UND"), QStringLiteral("VALIDADE"), QStringLiteral("COD_NCM"), QStringLiteral("PIS_ALIQ_NOR"), QStringLiteral("COFINS_ALIQ_NOR"),
      QStringLiteral("ALIQ_IPI"), QStringLiteral("ST"), QStringLiteral("PIS_CODIGO"), QStringLiteral("ID_NCM"), QStringLiteral("COD_CEST"), QStringLiteral("CUSTO_MEDIO"), QStringLiteral("QTD")}},
    {QStringLiteral("NCM_TAB"), {QStringLiteral("ID"), QStringLiteral("ALIQ_FED_NAC"), QStringLiteral("ALIQ_EST"), QStringLiteral("ALIQ_MUN")}},
    {QStringLiteral("CEST"), {QStringLiteral("ID"), QStringLiteral("CODIGO")}},
};

// Groups by name; a new name is inserted on first use and its id read back.
class Grupos
{
public:
    explicit Grupos(PassEngine &engine)
        : m_ids(idsByKey(engine.targetDb(), QStringLiteral("SELECT DESCRICAO, ID FROM GRUPO ORDER BY ID"))),
          m_inserir(engine, QStringLiteral("INSERT INTO GRUPO (DESCRICAO,CANCELADO,ID_SECAO,ID_IMPRESSORA) "
                                           "VALUES(:DESCRICAO,:CANCELADO,:ID_SECAO,:ID_IMPRESSORA)"))
    {
    }

    // The group of a source GRUPO text: 0 when blank.
    qint64 idDe(const QString &grupo)
    {
        // Trimmed and upper-cased, so " Frios" and "FRIOS" resolve to the same group id.
        const QString nome = grupo.trimmed().toUpper();
        if (nome.isEmpty()) return 0;
        auto it = m_ids.constFind(nome);
        if (it != m_ids.cend()) return *it;
        // New groups are written with CANCELADO 'N' and zero section and printer ids. The returned
        // id is cached, so each new name is inserted once per run.
        const qint64 id = m_inserir({{QStringLiteral("DESCRICAO"), nome}, {QStringLiteral("CANCELADO"), QStringLiteral("N")}, {QStringLiteral("ID_SECAO"), 0}, {QStringLiteral("ID_IMPRESSORA"), 0}});
        m_ids.insert(nome, id);
        return id;
    }

private:
    QHash<QString, qint64> m_ids;
    ReturningInsert m_inserir;
};

// NCM and CEST source rows keyed by their ID text, matched against each product's ID_NCM and
// COD_CEST.
struct Lookups
{
    QHash<QString, QSqlRecord> ncm, cest;
};

EntityPass produtoPass(const Lookups &l, Grupos &grupos);

} // namespace

// Prices above kPrecoMaximo are replaced by kPrecoSubstituto; all others, including one exactly at
// the limit, pass through.
double precoVenda(double precoOrigem)
{
    return precoOrigem > kPrecoMaximo ? kPrecoSubstituto : precoOrigem;
}

// 5405 marks substitution: a CSOSN 201, 202, 203 or 500, a two-character CST 10, 30, 60 or 70, or
// a three-character code whose last two characters are one of those, such as "070". Otherwise the
// result is 5102; for example, "101" ends in "01" and gives 5102.
QString cfopNfce(const QString &codigoTributacao)
{
    static const QStringList csosnSubstituicao = {QStringLiteral("201"), QStringLiteral("202"), QStringLiteral("203"), QStringLiteral("500")};
    static const QStringList cstSubstituicao = {QStringLiteral("10"), QStringLiteral("30"), QStringLiteral("60"), QStringLiteral("70")};
    const QString c = codigoTributacao.trimmed();
    const bool substituicao = csosnSubstituicao.contains(c) || (c.size() == 2 && cstSubstituicao.contains(c))
                              // a CST written with its origin digit in front ("060")
                              || (c.size() == 3 && cstSubstituicao.contains(c.right(2)));
    return substituicao ? QStringLiteral("5405") : QStringLiteral("5102");
}

void converter(const QSqlDatabase &source, const QSqlDatabase &target, Progress &progress)
{
    // The source is checked before the product database loses its products.
    requireReadable(source, kOrigem);
    PassEngine engine(source, target, progress);
    Lookups l;
    l.ncm = firstRowByKey(source, QStringLiteral("SELECT * FROM NCM_TAB"), QStringLiteral("ID"));
    l.cest = firstRowByKey(source, QStringLiteral("SELECT * FROM CEST"), QStringLiteral("ID"));
    // Loaded before the pass clears products. Groups are never cleared, so existing names keep
    // their ids.
    Grupos grupos(engine);
    engine.run(produtoPass(l, grupos));
}

namespace {

EntityPass produtoPass(const Lookups &l, Grupos &grupos)
{
    EntityPass p;
    p.groupInserts = true;
    p.caption = QStringLiteral("PRODUTO");
    // CODIGO order is also the ID order, since each product's ID is its source CODIGO.
    p.sourceSql = QStringLiteral("SELECT * FROM ESTOQUE ORDER BY CODIGO");
    // Products go with their stock rows, bar codes and supplier links; row 0 stays.
    p.clearing = esvaziarProdutosEVinculosMenosZero(OrdemDosVinculos::EstoquePrimeiro);
    // Built once and shared by every copy of the lambda through the shared_ptr.
    auto linha = std::make_shared<ColumnRow>(produtosColumns(), QStringList{QStringLiteral("ID")}, QStringList{QStringLiteral("LOJA"), QStringLiteral("TEMPORARIO")});
    p.write = [&l, &grupos, linha](const SourceRow &r, RowWriter &w) {
        const QString barras = r.text(QStringLiteral("BARRAS"));
        // BARRAS wins when it has any non-blank character; otherwise CODIGO is zero-filled to 13
        // characters.
        const QString codigo = barras.trimmed().isEmpty() ? StrZero(r.text(QStringLiteral("CODIGO")), 13) : StrZero(barras, 13);
        const double preco = precoVenda(r.number(QStringLiteral("PRECO_VENDA")));
        const double custo = r.number(QStringLiteral("PRECO_CUSTO"));
        const double custoMedio = r.number(QStringLiteral("CUSTO_MEDIO"));
        const double pis = r.number(QStringLiteral("PIS_ALIQ_NOR"));
        const double cofins = r.number(QStringLiteral("COFINS_ALIQ_NOR"));
        const QString st = r.text(QStringLiteral("ST")).trimmed();
        const QString cstPisCofins = r.text(QStringLiteral("PIS_CODIGO")).trimmed();
        // A product whose ID_NCM or COD_CEST is not in the hash reads from an empty QSqlRecord.
        const SourceRow ncm(l.ncm.value(keyText(r.value(QStringLiteral("ID_NCM")))));
        const SourceRow cest(l.cest.value(keyText(r.value(QStringLiteral("COD_CEST")))));
        // Any new group is inserted before this product row is written.
        const qint64 idGrupo = grupos.idDe(r.text(QStringLiteral("GRUPO")));
        // CST is fixed at 000, CSOSN takes ST unchanged, and CFOP_NFCE is derived from ST.
        // ELIMINADO is 'N' only for SITUACAO ATIVO. NOME is limited to 70 characters and UNIDADE
        // to 2. QTD goes to LOJA with TEMPORARIO 0.
        w.execValues(linha->insertSql(), linha->bind({
                                             {"ID", r.integer(QStringLiteral("CODIGO"))},
                                             {"ID_GRUPO", idGrupo},
                                             {"CODIGO", codigo},
                                             {"NOME", RemoveAcento(r.text(QStringLiteral("DESCRICAO"))).toUpper().left(70)},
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
                                             {"ELIMINADO", r.text(QStringLiteral("SITUACAO")).trimmed().toUpper() == QLatin1String("ATIVO") ? QStringLiteral("N") : QStringLiteral("S")},
                                             {"MARKUP", r.number(QStringLiteral("MARGEM_LUCRO"))},
                                             {"UNIDADE", r.text(QStringLiteral("UND")).left(2)},
                                             {"VENCIMENTO", r.integer(QStringLiteral("VALIDADE"))},
                                             {"ESTOQUE_MINIMO", 0},
                                             {"RENDIMENTO", 0.0},
                                             {"NCM", r.text(QStringLiteral("COD_NCM")).trimmed()},
                                             {"PISCREDITO", pis},
                                             {"PISDEBITO", pis},
                                             {"COFINSCREDITO", cofins},
                                             {"COFINSDEBITO", cofins},
                                             {"IPIENTRADA", r.number(QStringLiteral("ALIQ_IPI"))},
                                             {"ICMSSAIDA", 0.0},
                                             {"CST", QStringLiteral("000")},
                                             {"CFOP_NFCE", cfopNfce(st)},
                                             {"CSOSN", st},
                                             {"CSTPISCOFINSENTRADA", cstPisCofins},
                                             {"CSTPISCOFINSSAIDA", cstPisCofins},
                                             {"FEDERAL", ncm.number(QStringLiteral("ALIQ_FED_NAC"))},
                                             {"ESTADUAL", ncm.number(QStringLiteral("ALIQ_EST"))},
                                             {"MUNICIPAL", ncm.number(QStringLiteral("ALIQ_MUN"))},
                                             {"CEST", cest.text(QStringLiteral("CODIGO")).trimmed()},
                                             {"LOJA", r.number(QStringLiteral("QTD"))},
                                             {"TEMPORARIO", 0.0},
                                         }));
    };
    // With TEMPORARIO written as 0, ESTOQUE ends equal to each product's source QTD.
    p.after = {QStringLiteral("UPDATE PRODUTOS SET ESTOQUE = LOJA + TEMPORARIO")};
    p.restartTable = QStringLiteral("PRODUTOS");
    return p;
}

} // namespace

} // namespace Gdoor
