/*
 * Reads the worksheet "Plan1" into Linha values and checks every value the product rows would
 * carry against the target's declared column types; only after that are the products replaced, in
 * one transaction. importar runs these steps in order. linhasDe maps titled columns to fields,
 * requireReadable and conferir refuse a bad sheet or table before any delete, and substituir
 * clears the products, inserts each row with its group id from Grupos, then sets ESTOQUE and
 * restarts the PRODUTOS sequence. produtoDe is shared by the check and the write, so both see the
 * same bound values except ID_GRUPO, which is 0 when checked and the real id when written.
 */
#include "converters/excel/ImportadorExcelJob.h"

#include "converters/ConverterKit.h"
#include "converters/SharedSteps.h"
#include "core/db/ColumnTypes.h"
#include "core/db/Sql.h"
#include "core/pass/ColumnSets.h"
#include "core/pass/Pass.h"
#include "core/sheet/Sheet.h"
#include "core/text/lib.h"

namespace ImportadorExcel {

namespace {

// Groups by their exact text: a text differing in case or surrounding blanks is
// another group, as the database's own comparison has it.
class Grupos
{
public:
    explicit Grupos(PassEngine &engine)
        : m_inserir(engine, QStringLiteral("INSERT INTO GRUPO (DESCRICAO,CANCELADO) VALUES (:DESCRICAO,:CANCELADO)"))
    {
        QSqlQuery q = engine.target(QStringLiteral("SELECT DESCRICAO, ID FROM GRUPO ORDER BY ID"));
        while (q.next()) {
            // A group row with a null DESCRICAO cannot match any sheet text, so it is left out of
            // the cache.
            if (q.value(0).isNull()) continue;
            const QString d = q.value(0).toString();
            // When two rows share a text, the first one read is kept; because the query is ordered
            // by ID, that is the lowest id.
            if (!m_ids.contains(d)) m_ids.insert(d, q.value(1).toLongLong());
        }
        q.finish();
    }

    // A blank or whitespace-only text gives 0 and is never inserted. Any other text is looked up
    // exactly as given, so "Bebidas" and " Bebidas" are two groups. A text not yet known is
    // inserted with CANCELADO 'N', and its returned id is cached so that later rows reuse it.
    qint64 idDe(const QString &grupo)
    {
        if (grupo.trimmed().isEmpty()) return 0;
        auto it = m_ids.constFind(grupo);
        if (it != m_ids.cend()) return *it;
        const qint64 id = m_inserir({{QStringLiteral("DESCRICAO"), grupo}, {QStringLiteral("CANCELADO"), QStringLiteral("N")}});
        m_ids.insert(grupo, id);
        return id;
    }

private:
    QHash<QString, qint64> m_ids;
    ReturningInsert m_inserir;
};

} // namespace

// Any non-blank CEST picks CST 060, CFOP 5405 and CSOSN 500, and a blank or whitespace-only cell
// gives 000, 5102 and 102. The CEST text is not examined further, so even "0" counts as present.
Tributacao tributacao(const QString &cest)
{
    if (!cest.trimmed().isEmpty()) return {QStringLiteral("060"), QStringLiteral("5405"), QStringLiteral("500")};
    return {QStringLiteral("000"), QStringLiteral("5102"), QStringLiteral("102")};
}

namespace {

QList<Linha> linhasDe(const Sheet &sh)
{
    // All nine titles are required before any row is read, so a sheet missing one of them fails at
    // once.
    const int cGrupo = sh.requireColumn(QStringLiteral("GRUPO")), cNome = sh.requireColumn(QStringLiteral("Nome")),
              cCodigo = sh.requireColumn(QStringLiteral("Código")), cVenda = sh.requireColumn(QStringLiteral("Preço de Venda")),
              cCusto = sh.requireColumn(QStringLiteral("Preço de Custo")), cUn = sh.requireColumn(QStringLiteral("UN")),
              cNcm = sh.requireColumn(QStringLiteral("NCM")), cCest = sh.requireColumn(QStringLiteral("CEST")),
              cEstoque = sh.requireColumn(QStringLiteral("Estoque"));
    QList<Linha> linhas;
    linhas.reserve(sh.rowCount());
    for (int r = 0; r < sh.rowCount(); ++r) {
        Linha l;
        l.grupo = sh.text(r, cGrupo);
        // Only the name has its accents removed and is upper-cased; the group, unit, NCM and CEST
        // are kept as the cell gives them.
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
    // The one sale price fills PRECO_VENDA and PRECO_VENDA2 through PRECO_VENDA6, while
    // PRECO_VENDA1 stays 0. The cost fills both PRECO_COMPRA and CUSTO_TOTAL. The sheet's stock
    // goes to LOJA with TEMPORARIO 0, so the later ESTOQUE update gives ESTOQUE equal to that
    // stock.
    return produtosColumns().bind({
        {QStringLiteral("ID_GRUPO"), 0},
        {QStringLiteral("NOME"), l.nome},
        {QStringLiteral("CODIGO"), l.codigo},
        {QStringLiteral("PRECO_VENDA"), l.precoVenda},
        {QStringLiteral("PRECO_VENDA2"), l.precoVenda},
        {QStringLiteral("PRECO_VENDA3"), l.precoVenda},
        {QStringLiteral("PRECO_VENDA4"), l.precoVenda},
        {QStringLiteral("PRECO_VENDA5"), l.precoVenda},
        {QStringLiteral("PRECO_VENDA6"), l.precoVenda},
        {QStringLiteral("PRECO_COMPRA"), l.precoCusto},
        {QStringLiteral("CUSTO_TOTAL"), l.precoCusto},
        {QStringLiteral("MARKUP"), 0.0},
        {QStringLiteral("PRECO_SUGERIDO"), 0.0},
        {QStringLiteral("PRECO_VENDA1"), 0.0},
        {QStringLiteral("UNIDADE"), l.unidade},
        {QStringLiteral("NCM"), l.ncm},
        {QStringLiteral("CEST"), l.cest},
        {QStringLiteral("CST"), t.cst},
        {QStringLiteral("CFOP_NFCE"), t.cfopNfce},
        {QStringLiteral("CSOSN"), t.csosn},
        {QStringLiteral("CSTPISCOFINSENTRADA"), emptyText()},
        {QStringLiteral("CSTPISCOFINSSAIDA"), emptyText()},
        {QStringLiteral("PISCREDITO"), 0.0},
        {QStringLiteral("PISDEBITO"), 0.0},
        {QStringLiteral("COFINSCREDITO"), 0.0},
        {QStringLiteral("COFINSDEBITO"), 0.0},
        {QStringLiteral("IPIENTRADA"), 0.0},
        {QStringLiteral("ICMSSAIDA"), 0.0},
        {QStringLiteral("REDUCAOICMS"), 0.0},
        {QStringLiteral("PCTTRIBUTOS"), 0.0},
        {QStringLiteral("MUNICIPAL"), 0.0},
        {QStringLiteral("ESTADUAL"), 0.0},
        {QStringLiteral("FEDERAL"), 0.0},
        {QStringLiteral("CUSTO_LIQUIDO"), 0.0},
        {QStringLiteral("CUSTO_MEDIO"), 0.0},
        {QStringLiteral("CUSTO_MEDIO_NOVO"), 0.0},
        {QStringLiteral("RENDIMENTO"), 0.0},
        {QStringLiteral("LOJA"), l.estoque},
        {QStringLiteral("TEMPORARIO"), 0.0},
    });
}

// Formats a value for the error message: doubles go through sheetNumberText, and anything else is
// shown in double quotes, so a unit CX reads "CX".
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
    // A bound product column absent from this hash is not checked.
    const QHash<QString, ColumnType> colunas = columnTypes(target, QStringLiteral("PRODUTOS"));
    // Group texts go to a different table from the products, so they are checked against
    // GRUPO.DESCRICAO's own type.
    const ColumnType descricao = columnTypes(target, QStringLiteral("GRUPO")).value(QStringLiteral("DESCRICAO"));
    // The sheet's column each product column comes from; the rest are fixed values.
    static const QHash<QString, QString> titulos = {
        {QStringLiteral("NOME"), QStringLiteral("Nome")},
        {QStringLiteral("CODIGO"), QStringLiteral("Código")},
        {QStringLiteral("PRECO_VENDA"), QStringLiteral("Preço de Venda")},
        {QStringLiteral("PRECO_VENDA2"), QStringLiteral("Preço de Venda")},
        {QStringLiteral("PRECO_VENDA3"), QStringLiteral("Preço de Venda")},
        {QStringLiteral("PRECO_VENDA4"), QStringLiteral("Preço de Venda")},
        {QStringLiteral("PRECO_VENDA5"), QStringLiteral("Preço de Venda")},
        {QStringLiteral("PRECO_VENDA6"), QStringLiteral("Preço de Venda")},
        {QStringLiteral("PRECO_COMPRA"), QStringLiteral("Preço de Custo")},
        {QStringLiteral("CUSTO_TOTAL"), QStringLiteral("Preço de Custo")},
        {QStringLiteral("UNIDADE"), QStringLiteral("UN")},
        {QStringLiteral("NCM"), QStringLiteral("NCM")},
        {QStringLiteral("CEST"), QStringLiteral("CEST")},
        {QStringLiteral("LOJA"), QStringLiteral("Estoque")},
    };
    // Always throws. The location is the row plus the sheet column the value came from; a
    // fixed-value column has no title in titulos and gives -1, so only the row is named.
    const auto recusar = [&](int r, const QString &titulo, const QString &tabela, const QString &coluna,
                             const ColumnType &tipo, const QVariant &valor, const QString &porque) {
        throw SheetError(sh.where(r, titulo.isEmpty() ? -1 : sh.column(titulo))
                         + QStringLiteral("%1 não cabe em %2.%3 (%4): %5. Nada foi alterado no banco.")
                               .arg(valorEmTexto(valor), tabela, coluna, tipo.declared, porque));
    };
    // Rows are checked in sheet order, and the first misfit ends the run, so one problem is
    // reported per attempt.
    for (int r = 0; r < linhas.size(); ++r) {
        // Blank groups are skipped here because idDe never writes them.
        if (!linhas[r].grupo.trimmed().isEmpty()) {
            const QString porque = misfit(descricao, linhas[r].grupo);
            if (!porque.isEmpty()) recusar(r, QStringLiteral("GRUPO"), QStringLiteral("GRUPO"), QStringLiteral("DESCRICAO"), descricao, linhas[r].grupo, porque);
        }
        // ID_GRUPO is still 0 here, so a real group id is never checked.
        const Params produto = produtoDe(linhas[r]);
        for (auto it = produto.cbegin(); it != produto.cend(); ++it) {
            const QString coluna = it.key().toUpper();
            const auto tipo = colunas.constFind(coluna);
            // A column the table lacks is passed over here; requireReadable has already demanded
            // every column the insert writes.
            if (tipo == colunas.cend()) continue;
            const QString porque = misfit(*tipo, it.value());
            if (!porque.isEmpty()) recusar(r, titulos.value(coluna), QStringLiteral("PRODUTOS"), coluna, *tipo, it.value(), porque);
        }
    }
}

// Replaces the products with the sheet's rows (the caller holds the transaction).
void substituir(PassEngine &engine, const QList<Linha> &linhas, Progress &progress)
{
    // The products' stock rows, bar codes and supplier links go before them; row 0 stays.
    for (const QString &sql : esvaziarProdutosEVinculosMenosZero(OrdemDosVinculos::EstoquePrimeiro)) engine.target(sql);

    // Built after the clearing, inside the transaction. Groups are not deleted, so names already
    // in GRUPO are reused, and a group inserted here is undone along with the products if the run
    // fails.
    Grupos grupos(engine);
    BatchWriter &w = engine.writer();
    // Prepared once; each row then adds its values to this statement through the writer.
    const int insert = w.statement(produtosColumns().insertSql({}, {QStringLiteral("LOJA"), QStringLiteral("TEMPORARIO")}));
    for (int r = 0; r < linhas.size(); ++r) {
        Params produto = produtoDe(linhas[r]);
        // The real group id replaces the 0 from produtoDe. A new group is inserted at this point,
        // before its product row is added.
        produto.insert(QStringLiteral("ID_GRUPO"), grupos.idDe(linhas[r].grupo));
        w.add(insert, produto);
        w.endRow();
        // Positions run from 1 to linhas.size(), the maximum that importar sets.
        progress.setPosition(r + 1);
    }
    // Sends any rows still held by the writer, because the ESTOQUE update below must see all of
    // them.
    w.flush();
    // For a sheet stock of 12: LOJA 12 + TEMPORARIO 0 gives ESTOQUE 12.
    engine.target(QStringLiteral("UPDATE PRODUTOS SET ESTOQUE = LOJA + TEMPORARIO"));
    engine.restartSequence(QStringLiteral("PRODUTOS"));
}

} // namespace

// Reads the same sheet as importar but only maps its rows, without checking them against a
// database and without writing anything.
QList<Linha> lerPlanilha(const QString &path)
{
    return linhasDe(Sheet::read(path, QStringLiteral("Plan1")));
}

void importar(const QString &path, const QSqlDatabase &target, Progress &progress)
{
    // Set before the read, so the step shows at position 0 while the file loads.
    progress.setCaption(QStringLiteral("PRODUTO"));
    progress.setPosition(0);
    // The Sheet is kept, not only its rows, so that conferir can name the sheet's row and column
    // in an error.
    const Sheet sh = Sheet::read(path, QStringLiteral("Plan1"));
    const QList<Linha> linhas = linhasDe(sh);
    // An empty sheet ends the run with nothing checked or changed, so the products stay as they
    // are.
    if (linhas.isEmpty()) return;

    // The product database's tables and every value are checked too before its products go.
    requireReadable(target, {{QStringLiteral("PRODUTOS"), produtosColumns().columns + QStringList{QStringLiteral("ID"), QStringLiteral("LOJA"), QStringLiteral("TEMPORARIO")}},
                             {QStringLiteral("GRUPO"), {QStringLiteral("ID"), QStringLiteral("DESCRICAO"), QStringLiteral("CANCELADO")}}});
    // Runs before the engine and the transaction exist, so a refused value leaves the target
    // untouched.
    conferir(sh, linhas, target);

    // The whole replace is one transaction: a run that cannot finish leaves the products
    // (and groups) exactly as they were. The engine outlives the transaction, so that its
    // statements are released on a connection that is usable again.
    PassEngine engine(target, target, progress);
    progress.setMaximum(linhas.size());
    inTransaction(target, [&] {
        // Set inside the lambda and before any write, so that the writer's batches run within the
        // transaction that inTransaction opened.
        engine.writer().setCallerTransaction(true);
        substituir(engine, linhas, progress);
    });
}

} // namespace ImportadorExcel
