// How the note tools' pipeline binds values and words a server's errors, how it ends
// when its connection breaks, and what the tools write for the texts a note leaves out.
#include "BrokenSend.h"
#include "NotaXmlTestUtil.h"
#include "TestSupport.h"
#include "Watchdog.h"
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
#include <chrono>
#include <functional>
#include <gtest/gtest.h>

using namespace notatest;
using ts::Watchdog;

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

// The same server error reads the same whichever writer met it: the note pipeline (behind
// the note's file) and the pass writer give the same text, detail lines included.
TEST(PipelineNota, AServerErrorReadsAsThePassWriterGivesIt)
{
    QSqlDatabase db = ts::pg(ts::newPgDatabase(QStringLiteral("ple")));
    ts::execAll(db, {QStringLiteral("CREATE TABLE \"Itens da Nota\" (ID INTEGER PRIMARY KEY, NOME VARCHAR(20) NOT NULL, "
                                    "QTD NUMERIC(15,4) CONSTRAINT qtd_positiva CHECK (QTD > 0), EMISSAO DATE)"),
                     QStringLiteral("INSERT INTO \"Itens da Nota\" VALUES (1, 'Café torrado', 1, '2024-03-10')")});
    const QString insert = QStringLiteral("INSERT INTO \"Itens da Nota\" (ID, NOME, QTD, EMISSAO) VALUES (:ID, :NOME, :QTD, :EMISSAO)");
    struct Caso
    {
        const char *what;
        QVariantList valores; // ID, NOME, QTD, EMISSAO
        const char *trecho;   // part of the server's text
    };
    const QList<Caso> casos = {
        {"a key already there", {1, QStringLiteral("Pão de açúcar"), 2, QDate(2024, 3, 10)}, "(id)=(1)"},
        {"a text too long", {2, QStringLiteral("Café torrado extra forte 500g"), 2, QDate(2024, 3, 10)}, "character varying(20)"},
        {"a check refused", {3, QStringLiteral("Açúcar"), 0, QDate(2024, 3, 10)}, "qtd_positiva"},
        {"a NULL where none may be", {4, QString(), 2, QDate(2024, 3, 10)}, "\"nome\""},
        {"a value of another type", {5, QStringLiteral("Leite"), QStringLiteral("2,5"), QDate(2024, 3, 10)}, "2,5"},
    };
    for (const Caso &c : casos) {
        QString doPasse, daNota;
        try {
            auto w = createPgWriter(db, 10);
            w->addValues(w->statement(insert), c.valores);
            w->flush();
        } catch (const DbError &e) {
            doPasse = e.text();
        }
        try {
            PipelineNota pg(db);
            const int st = pg.preparar(insert);
            pg.rotulo(QStringLiteral("nota 35.xml"));
            pg.begin();
            pg.enviarValores(st, c.valores);
            pg.commit();
            pg.fecharLote();
        } catch (const DbError &e) {
            daNota = e.text();
        }
        EXPECT_TRUE(doPasse.contains(QLatin1String(c.trecho))) << c.what << ": " << doPasse.toStdString();
        EXPECT_EQ(daNota, QStringLiteral("nota 35.xml: ") + doPasse) << c.what;
    }
    EXPECT_EQ(ts::scalar(db, QStringLiteral("SELECT COUNT(*) FROM \"Itens da Nota\"")).toInt(), 1);
}

// The connection breaks while a round of notes is still being sent (the server is busy
// with its first statement and reads nothing): libpq then has a notice and no result to
// give, and the connection still reads as up. Reading the round to its sync point ends
// with the driver's error instead of waiting for ever; the note goes, the ones before it
// stay, and the pipeline, given up, answers every later call with the same error at once.
TEST(PipelineNota, ARoundWhoseSendBrokeEndsWithTheDriversError)
{
    const QString nome = ts::newPgDatabase(QStringLiteral("plq"));
    QSqlDatabase db = ts::pg(nome);
    ts::exec(db, QStringLiteral("CREATE TABLE ITENS (NOTA INTEGER, ITEM INTEGER, NOME TEXT)"));
    ts::createSlowNoticeFunction(db);
    QString erro, depois;
    {
        Watchdog dog(30, "the note pipeline did not return after its send broke");
        PipelineNota pg(db);
        const int lento = pg.preparar(QStringLiteral("SELECT aviso_lento()"));
        const int insert = pg.preparar(QStringLiteral("INSERT INTO ITENS (NOTA, ITEM, NOME) VALUES (:NOTA, :ITEM, :NOME)"));
        const QString largo(20000, QLatin1Char('x'));
        const auto nota = [&](int n, int itens) {
            pg.rotulo(QStringLiteral("nota%1.xml").arg(n));
            pg.begin();
            if (n == 2) pg.enviar(lento, {});
            for (int i = 1; i <= itens; ++i)
                pg.enviar(insert, {{QStringLiteral("NOTA"), n}, {QStringLiteral("ITEM"), i}, {QStringLiteral("NOME"), largo}});
            pg.commit();
        };
        nota(1, 3);
        pg.fecharLote();
        nota(2, 1500); // queued only: the round is sent by fecharLote, while the server sleeps
        {
            ts::SendBreaker quebra(db, std::chrono::milliseconds(500));
            try {
                pg.fecharLote();
            } catch (const DbError &e) {
                erro = e.text();
                pg.abortar();
            }
        }
        try {
            pg.fecharLote();
        } catch (const DbError &e) {
            depois = e.text();
        }
    }
    EXPECT_TRUE(erro.startsWith(QStringLiteral("nota2.xml: ")) && erro.size() > 11) << erro.toStdString();
    EXPECT_FALSE(depois.isEmpty()) << "a pipeline given up reports its error again";
    EXPECT_EQ(ts::rows(ts::pg(nome), QStringLiteral("SELECT NOTA, COUNT(*) FROM ITENS GROUP BY NOTA ORDER BY NOTA")),
              (QList<QVariantList>{{1, 3}}));
}
