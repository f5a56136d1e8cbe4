#include "converters/excel/ImportadorExcelJob.h"

#include "converters/ConverterKit.h"
#include "core/db/ColumnTypes.h"
#include "core/pass/ColumnSets.h"
#include "core/pass/Pass.h"
#include "core/sheet/Sheet.h"
#include "core/text/lib.h"

#include <QSqlError>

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

namespace {

QList<Linha> linhasDe(const Sheet &sh)
{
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

// The product row of a sheet row, but for its group's id (written as the group is made).
Params produtoDe(const Linha &l)
{
    const Tributacao t = tributacao(l.cest);
    return produtosColumns().bind({
        {S("ID_GRUPO"), 0},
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
    });
}

QString valorEmTexto(const QVariant &v)
{
    if (v.typeId() == QMetaType::Double) return sheetNumberText(v.toDouble());
    return QLatin1Char('"') + v.toString() + QLatin1Char('"');
}

// Every value the run would write checked against its column's declared type and
// width, before anything is deleted: a value the database would refuse half-way
// throws SheetError naming the row, the sheet's column and the problem.
void conferir(const Sheet &sh, const QList<Linha> &linhas, const QSqlDatabase &target)
{
    const QHash<QString, ColumnType> colunas = columnTypes(target, S("PRODUTOS"));
    const ColumnType descricao = columnTypes(target, S("GRUPO")).value(S("DESCRICAO"));
    // The sheet's column each product column comes from; the rest are fixed values.
    static const QHash<QString, QString> titulos = {
        {S("NOME"), S("Nome")},          {S("CODIGO"), S("Código")},
        {S("PRECO_VENDA"), S("Preço de Venda")}, {S("PRECO_VENDA2"), S("Preço de Venda")},
        {S("PRECO_VENDA3"), S("Preço de Venda")}, {S("PRECO_VENDA4"), S("Preço de Venda")},
        {S("PRECO_VENDA5"), S("Preço de Venda")}, {S("PRECO_VENDA6"), S("Preço de Venda")},
        {S("PRECO_COMPRA"), S("Preço de Custo")}, {S("CUSTO_TOTAL"), S("Preço de Custo")},
        {S("UNIDADE"), S("UN")},         {S("NCM"), S("NCM")},
        {S("CEST"), S("CEST")},          {S("LOJA"), S("Estoque")},
    };
    const auto recusar = [&](int r, const QString &titulo, const QString &tabela, const QString &coluna,
                             const ColumnType &tipo, const QVariant &valor, const QString &porque) {
        throw SheetError(sh.where(r, titulo.isEmpty() ? -1 : sh.column(titulo))
                         + S("%1 não cabe em %2.%3 (%4): %5. Nada foi alterado no banco.")
                               .arg(valorEmTexto(valor), tabela, coluna, tipo.declared, porque));
    };
    for (int r = 0; r < linhas.size(); ++r) {
        if (!linhas[r].grupo.trimmed().isEmpty()) {
            const QString porque = misfit(descricao, linhas[r].grupo);
            if (!porque.isEmpty()) recusar(r, S("GRUPO"), S("GRUPO"), S("DESCRICAO"), descricao, linhas[r].grupo, porque);
        }
        const Params produto = produtoDe(linhas[r]);
        for (auto it = produto.cbegin(); it != produto.cend(); ++it) {
            const QString coluna = it.key().toUpper();
            const auto tipo = colunas.constFind(coluna);
            if (tipo == colunas.cend()) continue;
            const QString porque = misfit(*tipo, it.value());
            if (!porque.isEmpty()) recusar(r, titulos.value(coluna), S("PRODUTOS"), coluna, *tipo, it.value(), porque);
        }
    }
}

// Replaces the products with the sheet's rows (the caller holds the transaction).
void substituir(PassEngine &engine, const QList<Linha> &linhas, Progress &progress)
{
    // The products' stock rows, bar codes and supplier links go before them; row 0 stays.
    for (const char *sql : {"DELETE FROM PRODUTO_ESTOQUE WHERE ID_PRODUTO > 0", "DELETE FROM PRODUTO_CODIGO WHERE ID_PRODUTO > 0",
                            "DELETE FROM PRODUTO_FORNECEDOR WHERE ID_PRODUTO > 0", "DELETE FROM PRODUTOS WHERE ID > 0"})
        engine.target(QLatin1String(sql));

    Grupos grupos(engine);
    BatchWriter &w = engine.writer();
    const int insert = w.statement(produtosColumns().insertSql({}, {S("LOJA"), S("TEMPORARIO")}));
    for (int r = 0; r < linhas.size(); ++r) {
        Params produto = produtoDe(linhas[r]);
        produto.insert(S("ID_GRUPO"), grupos.idDe(linhas[r].grupo));
        w.add(insert, produto);
        w.endRow();
        progress.setPosition(r + 1);
    }
    w.flush();
    engine.target(S("UPDATE PRODUTOS SET ESTOQUE = LOJA + TEMPORARIO"));
    engine.restartSequence(S("PRODUTOS"));
}

} // namespace

QList<Linha> lerPlanilha(const QString &path) { return linhasDe(Sheet::read(path, S("Plan1"))); }

void importar(const QString &path, const QSqlDatabase &target, Progress &progress)
{
    progress.setCaption(S("PRODUTO"));
    progress.setPosition(0);
    const Sheet sh = Sheet::read(path, S("Plan1"));
    const QList<Linha> linhas = linhasDe(sh);
    if (linhas.isEmpty()) return;

    // The product database's tables and every value are checked too before its products go.
    requireSourceColumns(target, {{S("PRODUTOS"), produtosColumns().columns + QStringList{S("ID"), S("LOJA"), S("TEMPORARIO")}},
                                  {S("GRUPO"), {S("ID"), S("DESCRICAO"), S("CANCELADO")}}});
    conferir(sh, linhas, target);

    // The whole replace is one transaction: a run that cannot finish leaves the products
    // (and groups) exactly as they were. The engine outlives the transaction, so that its
    // statements are released on a connection that is usable again.
    PassEngine engine(target, target, progress);
    progress.setMaximum(linhas.size());
    QSqlDatabase alvo = target;
    if (!alvo.transaction()) throw DbError(alvo.lastError().text());
    try {
        engine.writer().setCallerTransaction(true);
        substituir(engine, linhas, progress);
        if (!alvo.commit()) throw DbError(alvo.lastError().text());
    } catch (...) {
        alvo.rollback();
        throw;
    }
}

} // namespace ImportadorExcel
