#include "converters/excel/ImportadorExcelJob.h"

#include "converters/ConverterKit.h"
#include "core/pass/ColumnSets.h"
#include "core/pass/Pass.h"
#include "core/sheet/Sheet.h"
#include "core/text/lib.h"

namespace ImportadorExcel {

namespace {

using S = QString;

// Groups by their exact text: a text differing in case or surrounding blanks is
// another group, as the database's own comparison has it.
class Grupos
{
public:
    explicit Grupos(PassEngine &engine)
        : m_inserir(engine, S("INSERT INTO GRUPO (DESCRICAO,CANCELADO) VALUES (:DESCRICAO,:CANCELADO)"))
    {
        QSqlQuery q = engine.target(S("SELECT DESCRICAO, ID FROM GRUPO ORDER BY ID"));
        while (q.next()) {
            if (q.value(0).isNull()) continue;
            const QString d = q.value(0).toString();
            if (!m_ids.contains(d)) m_ids.insert(d, q.value(1).toLongLong());
        }
        q.finish();
    }

    qint64 idDe(const QString &grupo)
    {
        if (grupo.trimmed().isEmpty()) return 0;
        auto it = m_ids.constFind(grupo);
        if (it != m_ids.cend()) return *it;
        const qint64 id = m_inserir({{S("DESCRICAO"), grupo}, {S("CANCELADO"), S("N")}});
        m_ids.insert(grupo, id);
        return id;
    }

private:
    QHash<QString, qint64> m_ids;
    ReturningInsert m_inserir;
};

} // namespace

Tributacao tributacao(const QString &cest)
{
    if (!cest.trimmed().isEmpty()) return {S("060"), S("5405"), S("500")};
    return {S("000"), S("5102"), S("102")};
}

QList<Linha> lerPlanilha(const QString &path)
{
    const Sheet sh = Sheet::read(path, S("Plan1"));
    const int cGrupo = sh.requireColumn(S("GRUPO")), cNome = sh.requireColumn(S("Nome")),
              cCodigo = sh.requireColumn(S("Código")), cVenda = sh.requireColumn(S("Preço de Venda")),
              cCusto = sh.requireColumn(S("Preço de Custo")), cUn = sh.requireColumn(S("UN")),
              cNcm = sh.requireColumn(S("NCM")), cCest = sh.requireColumn(S("CEST")),
              cEstoque = sh.requireColumn(S("Estoque"));
    QList<Linha> linhas;
    linhas.reserve(sh.rowCount());
    for (int r = 0; r < sh.rowCount(); ++r) {
        Linha l;
        l.grupo = sh.text(r, cGrupo);
        l.nome = RemoveAcento(sh.text(r, cNome)).toUpper();
        // The code's last 13 characters, zero-filled; blanks around it are not part of it.
        l.codigo = StrZero(sh.text(r, cCodigo).trimmed().right(13), 13);
        l.precoVenda = sh.number(r, cVenda);
        l.precoCusto = sh.number(r, cCusto);
        l.estoque = sh.number(r, cEstoque);
        l.unidade = sh.text(r, cUn);
        l.ncm = sh.text(r, cNcm);
        l.cest = sh.text(r, cCest);
        linhas << l;
    }
    return linhas;
}

void importar(const QString &path, const QSqlDatabase &target, Progress &progress)
{
    progress.setCaption(S("PRODUTO"));
    progress.setPosition(0);
    const QList<Linha> linhas = lerPlanilha(path);
    if (linhas.isEmpty()) return;

    // The product database's tables are checked too before its products go.
    requireSourceColumns(target, {{S("PRODUTOS"), produtosColumns().columns + QStringList{S("ID"), S("LOJA"), S("TEMPORARIO")}},
                                  {S("GRUPO"), {S("ID"), S("DESCRICAO"), S("CANCELADO")}}});
    PassEngine engine(target, target, progress);
    progress.setMaximum(linhas.size());
    // The products' stock rows, bar codes and supplier links go before them; row 0 stays.
    for (const char *sql : {"DELETE FROM PRODUTO_ESTOQUE WHERE ID_PRODUTO > 0", "DELETE FROM PRODUTO_CODIGO WHERE ID_PRODUTO > 0",
                            "DELETE FROM PRODUTO_FORNECEDOR WHERE ID_PRODUTO > 0", "DELETE FROM PRODUTOS WHERE ID > 0"})
        engine.target(QLatin1String(sql));

    Grupos grupos(engine);
    BatchWriter &w = engine.writer();
    const int insert = w.statement(produtosColumns().insertSql({}, {S("LOJA"), S("TEMPORARIO")}));
    qint64 n = 0;
    for (const Linha &l : linhas) {
        const qint64 idGrupo = grupos.idDe(l.grupo);
        const Tributacao t = tributacao(l.cest);
        w.add(insert, produtosColumns().bind({
                          {S("ID_GRUPO"), idGrupo},
                          {S("NOME"), l.nome},
                          {S("CODIGO"), l.codigo},
                          {S("PRECO_VENDA"), l.precoVenda},
                          {S("PRECO_VENDA2"), l.precoVenda},
                          {S("PRECO_VENDA3"), l.precoVenda},
                          {S("PRECO_VENDA4"), l.precoVenda},
                          {S("PRECO_VENDA5"), l.precoVenda},
                          {S("PRECO_VENDA6"), l.precoVenda},
                          {S("PRECO_COMPRA"), l.precoCusto},
                          {S("CUSTO_TOTAL"), l.precoCusto},
                          {S("MARKUP"), 0.0},
                          {S("PRECO_SUGERIDO"), 0.0},
                          {S("PRECO_VENDA1"), 0.0},
                          {S("UNIDADE"), l.unidade},
                          {S("NCM"), l.ncm},
                          {S("CEST"), l.cest},
                          {S("CST"), t.cst},
                          {S("CFOP_NFCE"), t.cfopNfce},
                          {S("CSOSN"), t.csosn},
                          {S("CSTPISCOFINSENTRADA"), emptyText()},
                          {S("CSTPISCOFINSSAIDA"), emptyText()},
                          {S("PISCREDITO"), 0.0},
                          {S("PISDEBITO"), 0.0},
                          {S("COFINSCREDITO"), 0.0},
                          {S("COFINSDEBITO"), 0.0},
                          {S("IPIENTRADA"), 0.0},
                          {S("ICMSSAIDA"), 0.0},
                          {S("REDUCAOICMS"), 0.0},
                          {S("PCTTRIBUTOS"), 0.0},
                          {S("MUNICIPAL"), 0.0},
                          {S("ESTADUAL"), 0.0},
                          {S("FEDERAL"), 0.0},
                          {S("CUSTO_LIQUIDO"), 0.0},
                          {S("CUSTO_MEDIO"), 0.0},
                          {S("CUSTO_MEDIO_NOVO"), 0.0},
                          {S("RENDIMENTO"), 0.0},
                          {S("LOJA"), l.estoque},
                          {S("TEMPORARIO"), 0.0},
                      }));
        w.endRow();
        progress.setPosition(++n);
    }
    w.flush();
    engine.target(S("UPDATE PRODUTOS SET ESTOQUE = LOJA + TEMPORARIO"));
    engine.restartSequence(S("PRODUTOS"));
}

} // namespace ImportadorExcel
