// How the note tools' pipeline binds values, and what the tools write for the texts a
// note leaves out.
#include "NotaXmlTestUtil.h"
#include "TestSupport.h"
#include "core/pass/Writer.h"
#include "core/pass/Progress.h"
#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/xml/ImportarProdutoXMLJob.h"
#include "fiscal/xml/ImportarProdutoXmlNfceJob.h"
#include "fiscal/xml/ImportarXmlSaidaJob.h"
#include "fiscal/xml/PipelineNota.h"

#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>
#include <QTime>
#include <functional>
#include <gtest/gtest.h>

using namespace notatest;

namespace {

struct Valor
{
    const char *coluna;
    const char *tipo;
    QVariant valor;
    QVariant gravado; // as text; null: NULL
};

} // namespace

// The pass writer and the note pipeline give libpq the same text for the same value, so a
// row comes out the same whichever writes it: a null text and an invalid date are NULL,
// an empty text is the empty text.
TEST(PipelineNota, BindsEveryValueAsThePassWriterDoes)
{
    QSqlDatabase db = ts::pg(ts::newPgDatabase(QStringLiteral("pln")));
    const QVariant nulo;
    const QList<Valor> valores = {
        {"TEXTO_NULO", "VARCHAR(20)", QString(), nulo},
        {"TEXTO_VAZIO", "VARCHAR(20)", QString(QLatin1String("")), QStringLiteral("")},
        {"NOME", "VARCHAR(60)", QStringLiteral("Padaria São José d'Oeste"), QStringLiteral("Padaria São José d'Oeste")},
        {"SEM_VALOR", "VARCHAR(20)", QVariant(), nulo},
        {"DATA", "DATE", QDate(2024, 3, 10), QStringLiteral("2024-03-10")},
        {"DATA_INVALIDA", "DATE", QDate(), nulo},
        {"DATA_NULA", "DATE", nullDate(), nulo},
        {"MOMENTO", "TIMESTAMP", QDateTime(QDate(2024, 3, 10), QTime(15, 0, 5)), QStringLiteral("2024-03-10 15:00:05")},
        {"MOMENTO_INVALIDO", "TIMESTAMP", QDateTime(), nulo},
        {"HORA", "TIME", QTime(23, 59, 59), QStringLiteral("23:59:59")},
        {"HORA_INVALIDA", "TIME", QTime(), nulo},
        {"PRECO", "NUMERIC(15,4)", QStringLiteral("12.3400"), QStringLiteral("12.3400")},
        {"FRACAO", "DOUBLE PRECISION", 0.1, QStringLiteral("0.1")},
        {"QTD", "INTEGER", 42, QStringLiteral("42")},
        {"ATIVO", "BOOLEAN", true, QStringLiteral("true")},
    };
    QStringList colunas{QStringLiteral("ORIGEM VARCHAR(10)")}, nomes{QStringLiteral("ORIGEM")}, textos, parametros;
    for (const Valor &v : valores) {
        colunas << QStringLiteral("%1 %2").arg(QLatin1String(v.coluna), QLatin1String(v.tipo));
        nomes << QLatin1String(v.coluna);
        textos << QStringLiteral("%1::text").arg(QLatin1String(v.coluna));
    }
    for (const QString &n : nomes) parametros << QLatin1Char(':') + n;
    ts::exec(db, QStringLiteral("CREATE TABLE VALORES (%1)").arg(colunas.join(QLatin1Char(','))));
    const QString insert = QStringLiteral("INSERT INTO VALORES (%1) VALUES (%2)")
                               .arg(nomes.join(QLatin1Char(',')), parametros.join(QLatin1Char(',')));
    auto parametrosDe = [&](const QString &origem) {
        Params p;
        p.insert(QStringLiteral("ORIGEM"), origem);
        for (const Valor &v : valores)
            if (v.valor.isValid()) p.insert(QLatin1String(v.coluna), v.valor);
        return p;
    };

    {
        auto w = createPgWriter(db, 10);
        w->add(w->statement(insert), parametrosDe(QStringLiteral("passe")));
        w->flush();
    }
    {
        PipelineNota pg(db);
        const int st = pg.preparar(insert);
        pg.begin();
        pg.enviar(st, parametrosDe(QStringLiteral("nota")));
        pg.commit();
        pg.fecharLote();
    }

    for (const QString &origem : {QStringLiteral("passe"), QStringLiteral("nota")}) {
        const auto linhas = ts::rows(
            db, QStringLiteral("SELECT %1 FROM VALORES WHERE ORIGEM = ?").arg(textos.join(QLatin1Char(','))), {origem});
        ASSERT_EQ(linhas.size(), 1) << origem.toStdString();
        for (qsizetype i = 0; i < valores.size(); ++i) {
            const QVariant &lido = linhas[0][i];
            const Valor &v = valores[i];
            if (v.gravado.isNull())
                EXPECT_TRUE(lido.isNull()) << origem.toStdString() << ' ' << v.coluna << ": " << lido.toString().toStdString();
            else
                EXPECT_TRUE(!lido.isNull() && lido.toString() == v.gravado.toString())
                    << origem.toStdString() << ' ' << v.coluna << ": " << (lido.isNull() ? "NULL" : lido.toString().toStdString());
        }
    }
}

// Notes sent as the import tools send them (each note's end goes out while the next is
// built): a note that fails takes none of its rows and none of the notes before it with
// it, wherever the failure falls in a batch of notes and whenever it is read back.
TEST(PipelineNota, ANoteThatFailsKeepsTheNotesBeforeItWhereverItFalls)
{
    QSqlDatabase db = ts::pg(ts::newPgDatabase(QStringLiteral("plf")));
    ts::exec(db, QStringLiteral("CREATE TABLE ITENS (NOTA INTEGER, ITEM INTEGER, NOME VARCHAR(20))"));
    struct Caso
    {
        int notasPorLote;
        int falha; // the note whose second item is refused
        const char *what;
    };
    const QList<Caso> casos = {
        {100, 4, "read back at the end of the run"},
        {3, 2, "a later note of its batch queues the batch's COMMIT"},
        {2, 3, "first note of a batch"},
        {1, 4, "one note per batch"},
    };
    for (const Caso &c : casos) {
        ts::exec(db, QStringLiteral("DELETE FROM ITENS"));
        {
            PipelineNota pg(db, c.notasPorLote);
            const int st = pg.preparar(QStringLiteral("INSERT INTO ITENS (NOTA, ITEM, NOME) VALUES (:NOTA, :ITEM, :NOME)"));
            try {
                for (int nota = 1; nota <= 6; ++nota) {
                    pg.rotulo(QStringLiteral("nota%1.xml").arg(nota));
                    pg.begin();
                    for (int item = 1; item <= 2; ++item) {
                        Params p;
                        p.insert(QStringLiteral("NOTA"), nota);
                        p.insert(QStringLiteral("ITEM"), item);
                        p.insert(QStringLiteral("NOME"), nota == c.falha && item == 2
                                                             ? QStringLiteral("Café torrado extra forte 500g")
                                                             : QStringLiteral("Café torrado"));
                        pg.enviar(st, p);
                    }
                    pg.commit();
                    pg.despachar();
                }
                pg.fecharLote();
                ADD_FAILURE() << c.what << ": accepted";
            } catch (const DbError &e) {
                pg.abortar();
                EXPECT_TRUE(e.text().startsWith(QStringLiteral("nota%1.xml: ").arg(c.falha)))
                    << c.what << ": " << e.text().toStdString();
            }
        }
        QList<QVariantList> esperado;
        for (int nota = 1; nota < c.falha; ++nota) esperado << QVariantList{nota, 2};
        EXPECT_EQ(ts::rows(db, QStringLiteral("SELECT NOTA, COUNT(*) FROM ITENS GROUP BY NOTA ORDER BY NOTA")), esperado)
            << c.what;
    }
}

// A bare NFC-e without recipient, trade name or NCM: each tool writes those texts as
// empty texts, never NULL.
TEST(PipelineNota, TextsANoteLeavesOutAreWrittenEmptyByEveryTool)
{
    QTemporaryDir dir;
    const QString pasta = dir.path() + QStringLiteral("/notas/");
    Nota nfce;
    nfce.modelo = 65;
    nfce.crt = 1;
    nfce.nNF = 31;
    nfce.protocolo = false;
    Item item;
    item.cProd = QStringLiteral("7891000");
    item.NCM.clear();
    nfce.itens = {item};
    QByteArray xml = nfce.xml();
    xml.replace("<xFant>Sol Nascente</xFant>", "");
    xml.replace("<NCM></NCM>", "");
    escrever(pasta, nfce.chave() + QStringLiteral("-nfe.xml"), xml);

    struct Ferramenta
    {
        const char *what;
        std::function<void(const QSqlDatabase &, TNotasFiscais &)> importar;
        QString textos; // the texts the note leaves out, as one row
    };
    const QList<Ferramenta> ferramentas = {
        {"items to saida_xml",
         [&](const QSqlDatabase &db, TNotasFiscais &n) { importarSaidaXml(db, n, pasta, noProgress(), noProgress()); },
         QStringLiteral("SELECT cnpj_destinatario, razao_destinatario, ncm FROM saida_xml")},
        {"NFC-e products",
         [&](const QSqlDatabase &db, TNotasFiscais &n) { importarProdutosXmlNfce(db, n, pasta, noProgress(), noProgress()); },
         QStringLiteral("SELECT NCM FROM PRODUTOS")},
        {"sales",
         [&](const QSqlDatabase &db, TNotasFiscais &n) {
             importarXmlSaida(db, n, pasta, QStringLiteral("99888777000166"), noProgress(), noProgress());
         },
         QStringLiteral("SELECT s.FANTASIA_EMITENTE, s.PROTOCOLO, i.NCM, p.NCM FROM SAIDA s "
                        "JOIN SAIDA_PRODUTO i ON i.ID_SAIDA = s.ID JOIN PRODUTOS p ON p.ID = i.ID_PRODUTO")},
    };
    for (const Ferramenta &f : ferramentas) {
        QSqlDatabase db = ts::pg(ts::newProductDbPg());
        TComponenteNFe cmp;
        f.importar(db, cmp.NotasFiscais());
        const auto linhas = ts::rows(db, f.textos);
        ASSERT_EQ(linhas.size(), 1) << f.what;
        for (qsizetype i = 0; i < linhas[0].size(); ++i)
            EXPECT_TRUE(!linhas[0][i].isNull() && linhas[0][i].toString().trimmed().isEmpty())
                << f.what << " column " << i << ": " << (linhas[0][i].isNull() ? "NULL" : linhas[0][i].toString().toStdString());
    }
}
