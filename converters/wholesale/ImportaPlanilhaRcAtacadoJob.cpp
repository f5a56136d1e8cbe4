/*
 * Imports the worksheet Plan1 of a wholesaler's workbook as new products. Reading and writing are
 * separate steps: lerPlanilha validates every row into a Linha list first. Only then does importar
 * open a PassEngine with the target on both sides, cache the manufacturers, compute the next
 * generated code and queue one product insert per row. The Fabricantes cache and the product
 * inserts share the engine's BatchWriter, which is why a new manufacturer forces the queued
 * products out first.
 */
#include "converters/wholesale/ImportaPlanilhaRcAtacadoJob.h"

#include "converters/ConverterKit.h"
#include "core/pass/ColumnSets.h"
#include "core/pass/Pass.h"
#include "core/sheet/Sheet.h"
#include "core/text/lib.h"

#include <cmath>

namespace PlanilhaAtacado {

namespace {

// Manufacturers by exact name, read once; a new name is inserted on first use.
class Fabricantes
{
public:
    // Builds the name-to-ID map from FABRICANTE in a single query. Because rows come in ID order
    // and contains blocks overwrites, a duplicated name resolves to its lowest ID. Null names are
    // left out.
    Fabricantes(PassEngine &engine, const std::function<void(const QString &)> &aviso)
        : m_engine(engine), m_aviso(aviso),
          m_inserir(engine, QStringLiteral("INSERT INTO FABRICANTE (NOME,STATUS) VALUES(:NOME,:STATUS)"))
    {
        try {
            QSqlQuery q = engine.target(QStringLiteral("SELECT NOME, ID FROM FABRICANTE ORDER BY ID"));
            while (q.next()) {
                if (q.value(0).isNull()) continue;
                const QString n = q.value(0).toString();
                if (!m_ids.contains(n)) m_ids.insert(n, q.value(1).toLongLong());
            }
            q.finish();
        } catch (const DbError &e) {
            // The prefix tells the user that the manufacturer load failed. At this point nothing
            // has been written.
            throw DbError(QStringLiteral("Erro ao carregar consulta de fabricante - ") + e.text());
        }
    }

    // 0 for a blank name, and for a name that could not be inserted (after the message).
    qint64 idDe(const QString &nome)
    {
        // A name made only of spaces counts as blank and gives 0 without touching the database.
        // Any other name is matched exactly, untrimmed and case-sensitive.
        if (nome.trimmed().isEmpty()) return 0;
        auto it = m_ids.constFind(nome);
        if (it != m_ids.cend()) return *it;
        m_engine.writer().flush(); // a failing product is not a manufacturer's failure
        qint64 id = 0;
        try {
            // The value m_inserir returns becomes the cached ID for this name.
            id = m_inserir({{QStringLiteral("NOME"), nome}, {QStringLiteral("STATUS"), QStringLiteral("A")}});
        } catch (const DbError &e) {
            m_aviso(QStringLiteral("Erro ao inserir fabricante! - ") + e.text());
        }
        // Caching even after a failure means a manufacturer that failed once gives 0 for every
        // later row, with no further messages.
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
    const Sheet sh = Sheet::read(path, QStringLiteral("Plan1"));
    const int cFab = sh.requireColumn(QStringLiteral("FABRICANTE")), cProd = sh.requireColumn(QStringLiteral("PRODUTO")),
              cCod = sh.requireColumn(QStringLiteral("CODIGO")), cVenda = sh.requireColumn(QStringLiteral("PRECO_VENDA")),
              cCompra = sh.requireColumn(QStringLiteral("PRECO_COMPRA")), cCritico = sh.requireColumn(QStringLiteral("ESTOQUE_CRITICO")),
              cAlto = sh.requireColumn(QStringLiteral("ESTOQUE_ALTO"));
    QList<Linha> linhas;
    linhas.reserve(sh.rowCount());
    // Every row is converted before the function returns, so a bad value in the last row still
    // stops the import before any insert.
    for (int r = 0; r < sh.rowCount(); ++r) {
        Linha l;
        l.fabricante = sh.text(r, cFab);
        l.produto = sh.text(r, cProd);
        l.codigo = sh.text(r, cCod);
        l.precoVenda = sh.number(r, cVenda);
        l.precoCompra = sh.number(r, cCompra);
        l.estoqueAlto = sh.number(r, cAlto);
        const double critico = sh.number(r, cCritico);
        // fabs makes the bound two-sided: -3e9 throws just as 3e9 does. The message carries the
        // cell's location and its text.
        if (std::fabs(critico) > 2147483647.0)
            throw SheetError(sh.where(r, cCritico) + QStringLiteral("\"") + sh.text(r, cCritico) + QStringLiteral("\" não é um número inteiro"));
        // Example: 7.5 gives 8, 6.5 gives 6 and -0.5 gives 0.
        l.estoqueCritico = qint64(std::nearbyint(critico)); // halves to even
        linhas << l;
    }
    return linhas;
}

qint64 proximoCodigo(const QSqlDatabase &db)
{
    qint64 maior = 0;
    QSqlQuery q = execSql(db, QStringLiteral("SELECT CODIGO FROM PRODUTOS"));
    while (q.next()) {
        const QString c = q.value(0).toString().trimmed();
        // Codes longer than 18 characters are skipped, so toLongLong never receives a number that
        // could exceed qint64.
        if (c.isEmpty() || c.size() > 18) continue;
        bool digits = true;
        for (QChar ch : c)
            if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) digits = false;
        // Leading zeros count by value, so the padded codes this import writes are recognised on
        // the next run: "0000000000120" makes the result 121.
        if (digits) maior = qMax(maior, c.toLongLong());
    }
    q.finish();
    // With no all-digit code at all, maior stays 0 and the result is 1.
    return maior + 1;
}

void importar(const QString &path, const QSqlDatabase &target, Progress &progress,
              const std::function<void(const QString &)> &aviso)
{
    const QList<Linha> linhas = lerPlanilha(path);
    // No rows means no engine, no manufacturer query and no code scan.
    if (linhas.isEmpty()) return;

    PassEngine engine(target, target, progress);
    Fabricantes fabricantes(engine, aviso);
    qint64 codigo = proximoCodigo(target);
    progress.setMaximum(linhas.size());

    // The shared column set from ID_GRUPO to ESTOQUE.
    const QStringList &all = produtosColumns().columns;
    // The statement covers the product columns up to and including ESTOQUE. Each gets a matching
    // named placeholder on the next lines.
    const QStringList colunas = all.mid(0, all.indexOf(QStringLiteral("ESTOQUE")) + 1);
    QStringList params;
    for (const QString &c : colunas) params << QLatin1Char(':') + c;
    BatchWriter &w = engine.writer();
    const int insert = w.statement(QStringLiteral("insert into produtos (") + colunas.join(QLatin1Char(',')) + QStringLiteral(") values (")
                                   + params.join(QLatin1Char(',')) + QStringLiteral(")"));
    qint64 n = 0;
    for (const Linha &l : linhas) {
        // Looked up before add, so a flush inside idDe cannot send this row along with the earlier
        // ones.
        const qint64 idFabricante = fabricantes.idDe(l.fabricante);
        w.add(insert, produtosColumns().bind({
                          {QStringLiteral("ID_GRUPO"), 0},
                          {QStringLiteral("CODIGO"), StrZero(QString::number(codigo++), 13)},
                          {QStringLiteral("NOME"), l.produto},
                          {QStringLiteral("PRECO_VENDA"), l.precoVenda},
                          {QStringLiteral("PRECO_COMPRA"), l.precoCompra},
                          {QStringLiteral("CUSTO_TOTAL"), l.precoCompra},
                          {QStringLiteral("MARKUP"), 0.0},
                          {QStringLiteral("PRECO_SUGERIDO"), 0.0},
                          {QStringLiteral("UNIDADE"), QStringLiteral("UN")},
                          {QStringLiteral("ESTOQUE_MINIMO"), l.estoqueCritico},
                          {QStringLiteral("NCM"), emptyText()},
                          {QStringLiteral("CEST"), emptyText()},
                          {QStringLiteral("CST"), QStringLiteral("000")},
                          {QStringLiteral("CFOP_NFCE"), QStringLiteral("5102")},
                          {QStringLiteral("CSOSN"), QStringLiteral("102")},
                          {QStringLiteral("CSTPISCOFINSENTRADA"), QStringLiteral("50")},
                          {QStringLiteral("CSTPISCOFINSSAIDA"), QStringLiteral("01")},
                          {QStringLiteral("ID_FABRICANTE"), idFabricante},
                          {QStringLiteral("REFERENCIA_PADRAO"), l.codigo},
                          {QStringLiteral("ESTOQUE"), l.estoqueAlto},
                          {QStringLiteral("RENDIMENTO"), 0.0},
                      }));
        // Closes the row in the writer. The progress position follows the rows queued, not the
        // rows written.
        w.endRow();
        progress.setPosition(++n);
    }
    // Writes what is left in the batch. A failure throws DbError, and rows already sent stay
    // stored.
    w.flush();
}

} // namespace PlanilhaAtacado
