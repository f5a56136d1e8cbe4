/*
 * Turns the rows of a wholesale price-list worksheet into new rows of the target's PRODUTOS table.
 * lerPlanilha reads and checks the whole sheet into Linha values before anything is written.
 * importar then loads the manufacturer cache, finds the first free numeric code and queues one
 * insert per row on the engine's batch writer. Fabricantes shares that writer and flushes the
 * queued products before it inserts a manufacturer it has not seen, so earlier product rows are
 * sent before its own insert runs.
 */
#include "converters/wholesale/ImportaPlanilhaAtacadoJob.h"

#include "converters/ConverterKit.h"
#include "core/pass/ColumnSets.h"
#include "core/pass/Pass.h"
#include "core/sheet/Sheet.h"
#include "core/text/lib.h"

#include <cmath>

namespace PlanilhaAtacado {

namespace {

using S = QString;

// Manufacturers by exact name, read once; a new name is inserted on first use.
class Fabricantes
{
public:
    // Reads every manufacturer in one query. A failing query is rethrown with the manufacturer
    // prefix, before any product has been queued.
    Fabricantes(PassEngine &engine, const std::function<void(const QString &)> &aviso)
        : m_engine(engine), m_aviso(aviso),
          m_inserir(engine, S("INSERT INTO FABRICANTE (NOME,STATUS) VALUES(:NOME,:STATUS)"))
    {
        try {
            QSqlQuery q = engine.target(S("SELECT NOME, ID FROM FABRICANTE ORDER BY ID"));
            while (q.next()) {
                if (q.value(0).isNull()) continue;
                const QString n = q.value(0).toString();
                // Rows arrive in ID order and an existing key is never overwritten, so a name held
                // by several rows maps to its lowest ID. Rows with a null NOME never enter the
                // map.
                if (!m_ids.contains(n)) m_ids.insert(n, q.value(1).toLongLong());
            }
            q.finish();
        } catch (const DbError &e) {
            throw DbError(S("Erro ao carregar consulta de fabricante - ") + e.text());
        }
    }

    // 0 for a blank name, and for a name that could not be inserted (after the message).
    qint64 idDe(const QString &nome)
    {
        // Only the blank test trims. The lookup uses the name exactly as given, so "Bolt " and
        // "Bolt" count as two manufacturers.
        if (nome.trimmed().isEmpty()) return 0;
        auto it = m_ids.constFind(nome);
        if (it != m_ids.cend()) return *it;
        m_engine.writer().flush(); // a failing product is not a manufacturer's failure
        qint64 id = 0;
        try {
            id = m_inserir({{S("NOME"), nome}, {S("STATUS"), S("A")}});
        } catch (const DbError &e) {
            m_aviso(S("Erro ao inserir fabricante! - ") + e.text());
        }
        // The 0 from a failed insert is cached too. Later rows with the same name get 0 at once,
        // with no second message and no retry.
        m_ids.insert(nome, id);
        return id;
    }

private:
    PassEngine &m_engine;
    std::function<void(const QString &)> m_aviso;
    ReturningInsert m_inserir;
    QHash<QString, qint64> m_ids;
};

} // namespace

QList<Linha> lerPlanilha(const QString &path)
{
    const Sheet sh = Sheet::read(path, S("Plan1"));
    const int cFab = sh.requireColumn(S("FABRICANTE")), cProd = sh.requireColumn(S("PRODUTO")),
              cCod = sh.requireColumn(S("CODIGO")), cVenda = sh.requireColumn(S("PRECO_VENDA")),
              cCompra = sh.requireColumn(S("PRECO_COMPRA")), cCritico = sh.requireColumn(S("ESTOQUE_CRITICO")),
              cAlto = sh.requireColumn(S("ESTOQUE_ALTO"));
    QList<Linha> linhas;
    linhas.reserve(sh.rowCount());
    for (int r = 0; r < sh.rowCount(); ++r) {
        Linha l;
        l.fabricante = sh.text(r, cFab);
        l.produto = sh.text(r, cProd);
        l.codigo = sh.text(r, cCod);
        l.precoVenda = sh.number(r, cVenda);
        l.precoCompra = sh.number(r, cCompra);
        l.estoqueAlto = sh.number(r, cAlto);
        const double critico = sh.number(r, cCritico);
        // Only the critical stock is range-checked, against the largest 32-bit signed value. 3e9
        // throws SheetError naming the cell and its text, while 2147483647 itself passes.
        if (std::fabs(critico) > 2147483647.0)
            throw SheetError(sh.where(r, cCritico) + S("\"") + sh.text(r, cCritico) + S("\" não é um número inteiro"));
        // Example: 2.5 becomes 2 and 3.5 becomes 4 under the default rounding mode.
        l.estoqueCritico = qint64(std::nearbyint(critico)); // halves to even
        linhas << l;
    }
    return linhas;
}

qint64 proximoCodigo(const QSqlDatabase &db)
{
    qint64 maior = 0;
    QSqlQuery q = execSql(db, S("SELECT CODIGO FROM PRODUTOS"));
    while (q.next()) {
        const QString c = q.value(0).toString().trimmed();
        // A code longer than 18 characters may not fit a qint64, so it is ignored. Any code with a
        // character outside ASCII 0-9 is ignored as well.
        if (c.isEmpty() || c.size() > 18) continue;
        bool digits = true;
        for (QChar ch : c)
            if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) digits = false;
        // Example: the codes "0000000000042", "A7" and "17" leave maior at 42, because leading
        // zeros parse away, so the result is 43.
        if (digits) maior = qMax(maior, c.toLongLong());
    }
    q.finish();
    return maior + 1;
}

void importar(const QString &path, const QSqlDatabase &target, Progress &progress,
              const std::function<void(const QString &)> &aviso)
{
    const QList<Linha> linhas = lerPlanilha(path);
    // An empty sheet returns before the engine or the manufacturer cache exists, so the target is
    // not even read.
    if (linhas.isEmpty()) return;

    PassEngine engine(target, target, progress);
    Fabricantes fabricantes(engine, aviso);
    qint64 codigo = proximoCodigo(target);
    progress.setMaximum(linhas.size());

    // The shared column set from ID_GRUPO to ESTOQUE.
    const QStringList &all = produtosColumns().columns;
    // mid keeps every column up to and including ESTOQUE. Each kept name then gets a ":NAME"
    // placeholder in the registered statement.
    const QStringList colunas = all.mid(0, all.indexOf(S("ESTOQUE")) + 1);
    QStringList params;
    for (const QString &c : colunas) params << QLatin1Char(':') + c;
    BatchWriter &w = engine.writer();
    const int insert = w.statement(S("insert into produtos (") + colunas.join(QLatin1Char(',')) + S(") values (")
                                   + params.join(QLatin1Char(',')) + S(")"));
    qint64 n = 0;
    for (const Linha &l : linhas) {
        // Resolved before this row is queued, so a flush inside idDe sends only earlier rows.
        const qint64 idFabricante = fabricantes.idDe(l.fabricante);
        // StrZero pads the generated code to 13 characters, e.g. 43 becomes "0000000000043". The
        // sheet's own CODIGO goes to REFERENCIA_PADRAO, and CUSTO_TOTAL repeats the purchase
        // price.
        w.add(insert, produtosColumns().bind({
                          {S("ID_GRUPO"), 0},
                          {S("CODIGO"), StrZero(QString::number(codigo++), 13)},
                          {S("NOME"), l.produto},
                          {S("PRECO_VENDA"), l.precoVenda},
                          {S("PRECO_COMPRA"), l.precoCompra},
                          {S("CUSTO_TOTAL"), l.precoCompra},
                          {S("MARKUP"), 0.0},
                          {S("PRECO_SUGERIDO"), 0.0},
                          {S("UNIDADE"), S("UN")},
                          {S("ESTOQUE_MINIMO"), l.estoqueCritico},
                          {S("NCM"), emptyText()},
                          {S("CEST"), emptyText()},
                          {S("CST"), S("000")},
                          {S("CFOP_NFCE"), S("5102")},
                          {S("CSOSN"), S("102")},
                          {S("CSTPISCOFINSENTRADA"), S("50")},
                          {S("CSTPISCOFINSSAIDA"), S("01")},
                          {S("ID_FABRICANTE"), idFabricante},
                          {S("REFERENCIA_PADRAO"), l.codigo},
                          {S("ESTOQUE"), l.estoqueAlto},
                          {S("RENDIMENTO"), 0.0},
                      }));
        w.endRow();
        progress.setPosition(++n);
    }
    // Sends the rows still queued after the last endRow. A DbError here or in an earlier flush
    // leaves the rows already written in place.
    w.flush();
}

} // namespace PlanilhaAtacado
