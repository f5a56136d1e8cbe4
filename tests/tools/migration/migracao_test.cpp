// The Firebird-to-PostgreSQL migration against the real engines: a Firebird product
// database with a few rows per table (NULL dates, accented names, large numbers, a
// product the target rejects) is migrated into the PostgreSQL product database and the
// two are compared table by table.
#include "tools/migration/MigrarDadosFBparaPGJob.h"
#include "tools/migration/UfrmMigrarDadosFBparaPG.h"

#include "MigracaoFixture.h"
#include "QtApp.h"
#include "TestSettings.h"
#include "TestSupport.h"
#include "core/text/lib.h"
#include "core/ui/Messages.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>
#include <stdexcept>

using Migracao::Kind;
using namespace migtest;

namespace {

// The expected content is read from the source before the run, because the run changes the source
// by folding product names. Each table uses the filter of its own pass, so it holds only the rows
// the run reads.
TEST_P(MigracaoTest, CopiesEveryTableAsTheSourceHoldsIt)
{
    fillSource();
    // What the target must hold: the source rows the run reads, as they were before it.
    QMap<QString, QStringList> want;
    for (const Migracao::TablePass &p : Migracao::fullRun()) {
        // SequenceOnly passes copy no rows, and Settings passes are checked through PARAMETROS as
        // a whole below.
        if (p.kind == Migracao::PassKind::SequenceOnly || p.kind == Migracao::PassKind::Settings) continue;
        want[p.table] = tableRows(src, p.table, p.where);
    }
    // Sale items and payments are expected only for the sales with ID > 0.
    const QString ofSales = QStringLiteral("ID_SAIDA IN (SELECT ID FROM SAIDA WHERE ID > 0)");
    want[QStringLiteral("SAIDA_PRODUTO")] = tableRows(src, QStringLiteral("SAIDA_PRODUTO"), ofSales);
    want[QStringLiteral("TP_FINALIZACAO")] = tableRows(src, QStringLiteral("TP_FINALIZACAO"), ofSales);
    const QStringList parametros = tableRows(src, QStringLiteral("PARAMETROS"), QString());
    // The names are kept so the folding done to the source can be checked after the run.
    const QList<QVariantList> nomes = ts::rows(src, QStringLiteral("SELECT ID, NOME, NOMECOMPLETO FROM PRODUTOS ORDER BY ID"));
    // The product the target rejects is missing there, and only it.
    QStringList &produtos = want[QStringLiteral("PRODUTOS")];
    // The row whose first field is 5 is dropped from the expected products, because the target
    // rejects that product.
    produtos.erase(std::remove_if(produtos.begin(), produtos.end(), [](const QString &r) { return r.startsWith("5|"); }),
                   produtos.end());

    Migracao::run(src, aux, tgt, options());

    for (auto it = want.cbegin(); it != want.cend(); ++it) {
        QString where;
        for (const Migracao::TablePass &p : Migracao::fullRun())
            if (p.table == it.key()) where = p.where;
        // Only key filters that end in "> 0" are applied to the target as well. Key-0 rows of the
        // target stay there and would otherwise show up as extra lines. Any other filter has
        // already limited what was copied, so the whole target table is compared.
        if (where == QLatin1String("ID > 0") || where.endsWith(QLatin1String("> 0"))) {
        } else {
            where.clear();
        }
        EXPECT_EQ(tableRows(tgt, it.key(), where).join('\n').toStdString(), it.value().join('\n').toStdString())
            << it.key().toStdString();
        // An empty expected list would make the comparison above pass with nothing checked.
        EXPECT_FALSE(it.value().isEmpty()) << it.key().toStdString();
    }
    EXPECT_EQ(tableRows(tgt, QStringLiteral("PARAMETROS"), QString()).join('\n').toStdString(),
              parametros.join('\n').toStdString());

    // A large number, a payment and a NULL date as they arrive.
    EXPECT_EQ(ts::scalar(src, "SELECT CAST(PRECO_COMPRA AS VARCHAR(30)) FROM PRODUTOS WHERE ID = 3").toString().toStdString(),
              "12345678901234.5678");
    // This value has 18 significant digits, more than a double keeps, so it must travel as an
    // exact decimal.
    EXPECT_EQ(ts::scalar(tgt, "SELECT CAST(PRECO_COMPRA AS text) FROM PRODUTOS WHERE ID = 3").toString().toStdString(),
              "12345678901234.5678");
    EXPECT_EQ(ts::scalar(tgt, "SELECT CAST(VALOR AS text) FROM TP_FINALIZACAO WHERE ID = 1").toString(), "12.3500");
    // A NULL date stays NULL, while a NULL name is written as empty text.
    EXPECT_TRUE(ts::scalar(tgt, "SELECT DT_NASCIMENTO FROM PESSOA WHERE ID = 2").isNull());
    EXPECT_EQ(ts::scalar(tgt, "SELECT NOME FROM PESSOA WHERE ID = 2").toString(), "");
    EXPECT_EQ(ts::scalar(tgt, "SELECT NOME FROM PRODUTOS WHERE ID = 4").toString(), "Pão de Açúcar");

    // Key-0 rows of the target stay; the rest of the cleared tables is gone.
    EXPECT_EQ(ts::scalar(tgt, "SELECT NOME FROM USUARIO WHERE ID = 0").toString(), "ALVO0");
    // ID 0 rows belong to the target and survive the clearing; ID 77 was a target-only row and is
    // deleted.
    EXPECT_EQ(ts::scalar(tgt, "SELECT NOME FROM PESSOA WHERE ID = 0").toString(), "CONSUMIDOR");
    EXPECT_EQ(ts::scalar(tgt, "SELECT COUNT(*) FROM PESSOA WHERE ID = 77").toInt(), 0);

    // The rejected product is reported with its id, once.
    ASSERT_EQ(reports.size(), 1) << reports.join('\n').toStdString();
    // The rejection is reported once, with the product id at the end. The size check makes sure
    // some text comes before " - 5".
    EXPECT_TRUE(reports.first().endsWith(" - 5")) << reports.first().toStdString();
    EXPECT_GT(reports.first().size(), 4);

    // The source keeps the folded names; the target got them as they were.
    for (const QVariantList &r : nomes) {
        const QList<QVariantList> now = ts::rows(src, "SELECT NOME, NOMECOMPLETO FROM PRODUTOS WHERE ID = ?", {r.at(0)});
        // Each source name now equals its old value passed through TiraAcentos.
        EXPECT_EQ(now.at(0).at(0).toString(), TiraAcentos(r.at(1).toString()));
        EXPECT_EQ(now.at(0).at(1).toString(), TiraAcentos(r.at(2).toString()));
    }

    // Sequences continue after the generators, whatever ids were copied.
    EXPECT_EQ(ts::scalar(tgt, "SELECT nextval('produtos_id_seq')").toLongLong(), 1501);
    // The sequence is set to the generator's current value plus one, not to the highest id copied.
    EXPECT_EQ(ts::scalar(tgt, "SELECT nextval('televendas_forma_pagamento_id_seq')").toLongLong(),
              ts::scalar(src, "SELECT gen_id(gen_televendas_forma_pag_id, 0) + 1 FROM rdb$database").toLongLong());
}

// Every test of this fixture runs under all four Variant values; variantName names each instance
// in the output.
INSTANTIATE_TEST_SUITE_P(Batches, MigracaoTest,
                         ::testing::Values(Variant{1000, false}, Variant{2, false}, Variant{1000, true}, Variant{2, true}),
                         variantName);

// This is a separate fixture name so these cases get their own, smaller instantiation below.
class MigracaoCasesTest : public MigracaoTest
{
};

// With qtdMeses "2", a sale 60 days before kHoje is kept and one 61 days before is dropped. Each
// sale's items and payments go with it. The cash movement 90 days old is dropped. The telesale 400
// days old is dropped, but its item is still copied.
TEST_P(MigracaoCasesTest, MonthWindowLimitsMovementsAndSalesButNotTelesalesChildren)
{
    auto sale = [&](int id, const QDate &d) {
        ts::exec(src, "INSERT INTO SAIDA (ID, DATA) VALUES (?, ?)", {id, d});
        ts::exec(src, "INSERT INTO SAIDA_PRODUTO (ID, ID_SAIDA) VALUES (?, ?)", {id * 10, id});
        ts::exec(src, "INSERT INTO TP_FINALIZACAO (ID, ID_SAIDA, VALOR) VALUES (?, ?, 1)", {id * 10, id});
    };
    sale(1, kHoje.addDays(-60));
    sale(2, kHoje.addDays(-61));
    sale(3, kHoje);
    ts::exec(src, "INSERT INTO MOV_CAIXA (ID, DATA) VALUES (1, ?)", {kHoje.addDays(-10)});
    ts::exec(src, "INSERT INTO MOV_CAIXA (ID, DATA) VALUES (2, ?)", {kHoje.addDays(-90)});
    ts::exec(src, "INSERT INTO TELEVENDAS (ID, DATA) VALUES (1, ?)", {kHoje.addDays(-400)});
    ts::exec(src, "INSERT INTO TELEVENDAS_PRODUTOS (ID, ID_TELEVENDAS) VALUES (1, 1)");

    // qtdMeses is text, the way the window passes it.
    Migracao::Options o = options();
    o.qtdMeses = QStringLiteral("2");
    Migracao::run(src, aux, tgt, o);

    EXPECT_EQ(ts::rows(tgt, "SELECT ID FROM SAIDA ORDER BY ID"), (QList<QVariantList>{{1}, {3}}));
    EXPECT_EQ(ts::rows(tgt, "SELECT ID FROM SAIDA_PRODUTO ORDER BY ID"), (QList<QVariantList>{{10}, {30}}));
    EXPECT_EQ(ts::rows(tgt, "SELECT ID FROM TP_FINALIZACAO ORDER BY ID"), (QList<QVariantList>{{10}, {30}}));
    EXPECT_EQ(ts::rows(tgt, "SELECT ID FROM MOV_CAIXA ORDER BY ID"), (QList<QVariantList>{{1}}));
    EXPECT_EQ(ts::count(tgt, "TELEVENDAS"), 0);
    EXPECT_EQ(ts::count(tgt, "TELEVENDAS_PRODUTOS"), 1);
}

// Each invalid input must fail before anything is cleared, and the target-only user row 5 proves
// it. An empty month count throws DbError, a null report callback throws invalid_argument, and a
// missing source column throws DbError naming TECNICO.CANCELADO.
TEST_P(MigracaoCasesTest, NothingIsDeletedWhenTheInputIsNotUsable)
{
    ts::exec(tgt, "INSERT INTO USUARIO (ID, NOME) VALUES (5, 'FICA')");
    Migracao::Options o = options();
    o.qtdMeses = QString();
    EXPECT_THROW(Migracao::run(src, aux, tgt, o), DbError);
    EXPECT_EQ(ts::count(tgt, "USUARIO"), 1);

    // Nobody to tell of a rejected product: the run does not start.
    o = options();
    o.report = nullptr;
    EXPECT_THROW(Migracao::run(src, aux, tgt, o), std::invalid_argument);
    EXPECT_EQ(ts::count(tgt, "USUARIO"), 1);

    ts::exec(src, "ALTER TABLE TECNICO DROP CANCELADO");
    try {
        Migracao::run(src, aux, tgt, options());
        FAIL() << "a source without TECNICO.CANCELADO must not be migrated";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains("TECNICO.CANCELADO")) << e.text().toStdString();
    }
    EXPECT_EQ(ts::count(tgt, "USUARIO"), 1);
}

TEST_P(MigracaoCasesTest, ARejectedRowEndsTheRunKeepingTheRowsBeforeIt)
{
    // The generator gives PRIMEIRA id 1 and RUIM id 2. Only row 1 may remain. TECNICO, a later
    // pass, gets nothing. The sequence was not reached, so nextval still returns 1.
    ts::exec(tgt, "ALTER TABLE PESSOA ADD CONSTRAINT PESSOA_RUIM CHECK (NOME <> 'RUIM')");
    for (const char *nome : {"PRIMEIRA", "RUIM", "TERCEIRA"})
        ts::exec(src, "INSERT INTO PESSOA (ID, NOME) VALUES (gen_id(gen_pessoa_id, 1), ?)", {QString::fromLatin1(nome)});
    ts::exec(src, "INSERT INTO TECNICO (ID, NOME) VALUES (1, 'DEPOIS')");
    try {
        Migracao::run(src, aux, tgt, options());
        FAIL() << "the rejected person must end the run";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains("pessoa_ruim")) << e.text().toStdString();
    }
    EXPECT_EQ(ts::rows(tgt, "SELECT ID, NOME FROM PESSOA ORDER BY ID"), (QList<QVariantList>{{1, "PRIMEIRA"}}));
    EXPECT_EQ(ts::count(tgt, "TECNICO"), 0);
    EXPECT_EQ(ts::scalar(tgt, "SELECT nextval('pessoa_id_seq')").toLongLong(), 1);
}

// The reader is still reading (chunks of one row, many rows) when the target rejects a
// row: the run ends with the target's error, the reader stops, and nothing after the
// rejected row is written.
TEST_P(MigracaoCasesTest, ARejectedRowStopsAReaderThatIsStillReading)
{
    ts::exec(tgt, "ALTER TABLE PESSOA ADD CONSTRAINT PESSOA_RUIM CHECK (NOME <> 'RUIM')");
    ts::exec(src, "EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= 200) DO BEGIN "
                  "INSERT INTO PESSOA (ID, NOME) VALUES (:i, IIF(:i = 2, 'RUIM', 'P' || :i)); i = i + 1; END END");
    Migracao::Options o = options();
    // Chunks of one row keep the reader fetching rows while the writer fails on row 2 of 200. Only
    // row 1 may be in the target.
    o.batchSize = 1;
    try {
        Migracao::run(src, aux, tgt, o);
        FAIL() << "the rejected person must end the run";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains("pessoa_ruim")) << e.text().toStdString();
    }
    EXPECT_EQ(ts::rows(tgt, "SELECT ID FROM PESSOA ORDER BY ID"), (QList<QVariantList>{{1}}));
}

TEST_P(MigracaoCasesTest, ARejectedItemKeepsTheSalesWrittenBeforeItInTheirOrder)
{
    // Each sale is written with its items and payments before the next sale. Sale 2 is in the
    // target, but its item with QTD 100 fails, so its payment and all of sale 3 are never written.
    ts::exec(tgt, "ALTER TABLE SAIDA_PRODUTO ADD CONSTRAINT ITEM_RUIM CHECK (QTD < 100)");
    for (int id = 1; id <= 3; ++id) {
        ts::exec(src, "INSERT INTO SAIDA (ID, DATA) VALUES (?, ?)", {id, kHoje});
        ts::exec(src, "INSERT INTO SAIDA_PRODUTO (ID, ID_SAIDA, QTD) VALUES (?, ?, ?)", {id, id, id == 2 ? 100 : 1});
        ts::exec(src, "INSERT INTO TP_FINALIZACAO (ID, ID_SAIDA, VALOR) VALUES (?, ?, 1)", {id, id});
    }
    EXPECT_THROW(Migracao::run(src, aux, tgt, options()), DbError);
    EXPECT_EQ(ts::rows(tgt, "SELECT ID FROM SAIDA ORDER BY ID"), (QList<QVariantList>{{1}, {2}}));
    EXPECT_EQ(ts::rows(tgt, "SELECT ID FROM SAIDA_PRODUTO ORDER BY ID"), (QList<QVariantList>{{1}}));
    EXPECT_EQ(ts::rows(tgt, "SELECT ID FROM TP_FINALIZACAO ORDER BY ID"), (QList<QVariantList>{{1}}));
}

// Text that COPY's format gives a meaning to (tabs, line breaks, backslashes, the NULL
// marker and the end-of-data line) arrives as it was written; numbers keep their
// decimals, an empty text stays empty and NULL dates stay NULL.
TEST_P(MigracaoCasesTest, TextWithCopyControlCharactersArrivesUnchanged)
{
    // Each name holds something COPY text treats specially: a tab, LF and CRLF, backslashes, the
    // \N marker, the \. end-of-data line (alone and twice), and a trailing backslash.
    const QStringList nomes = {QStringLiteral("A\tB"), QStringLiteral("linha 1\nlinha 2\r\n"),
                               QStringLiteral("C:\\PDV\\novo"), QStringLiteral("\\N"), QStringLiteral("\\."),
                               QStringLiteral("\\.\n\\."), QStringLiteral("fim\\")};
    // Row 1 gets an empty CEL1 to tell empty text from NULL. Row 2 gets a NULL birth date. Every
    // row gets a 19-digit SALDO.
    for (int i = 0; i < nomes.size(); ++i)
        ts::exec(src, "INSERT INTO PESSOA (ID, NOME, CEL1, SALDO, DT_NASCIMENTO) VALUES (?, ?, ?, 12345678901234.5678, ?)",
                 {i + 1, nomes.at(i), i == 0 ? QVariant(QString(QLatin1String(""))) : QVariant(QStringLiteral("x\ty")),
                  i == 1 ? nullDate() : QVariant(kHoje)});
    Migracao::run(src, aux, tgt, options());
    const auto rows = ts::rows(tgt, "SELECT ID, NOME, CEL1, CAST(SALDO AS TEXT), DT_NASCIMENTO IS NULL FROM PESSOA ORDER BY ID");
    ASSERT_EQ(rows.size(), nomes.size());
    for (int i = 0; i < nomes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i][0].toInt(), i + 1);
        EXPECT_EQ(rows[i][1].toString(), nomes.at(i));
        EXPECT_EQ(rows[i][2].toString(), i == 0 ? QString() : QStringLiteral("x\ty"));
        // An empty CEL1 must arrive as empty text, not as NULL.
        EXPECT_FALSE(rows[i][2].isNull());
        EXPECT_EQ(rows[i][3].toString(), QStringLiteral("12345678901234.5678"));
        EXPECT_EQ(rows[i][4].toBool(), i == 1);
    }
}

TEST_P(MigracaoCasesTest, AnEmptySourceTableStillRestartsItsSequence)
{
    // The target's TECNICO row is removed even though the source table is empty. The generator at
    // 41 makes nextval return 42.
    ts::exec(src, "SET GENERATOR gen_tecnico_id TO 41");
    ts::exec(tgt, "INSERT INTO TECNICO (ID, NOME) VALUES (3, 'X')");
    Migracao::run(src, aux, tgt, options());
    EXPECT_EQ(ts::count(tgt, "TECNICO"), 0);
    EXPECT_EQ(ts::scalar(tgt, "SELECT nextval('tecnico_id_seq')").toLongLong(), 42);
}

// A source row the engine fails to fetch (here a column computed with a division by
// zero) is an error of the run, not the end of the table: no row after it would be
// copied, and a run that says "Fim!" would hide it.
TEST_P(MigracaoCasesTest, ASourceRowThatCannotBeReadEndsTheRun)
{
    ts::exec(src, "ALTER TABLE TECNICO DROP NOME");
    // The computed name divides by zero for ID 2. The fetch of that row fails, after row 1 may
    // already have been copied, so the assertion only excludes all three arriving.
    ts::exec(src, "ALTER TABLE TECNICO ADD NOME COMPUTED BY (CAST(100 / (ID - 2) AS VARCHAR(20)))");
    for (int id = 1; id <= 3; ++id) ts::exec(src, "INSERT INTO TECNICO (ID, CANCELADO) VALUES (?, 'N')", {id});
    try {
        Migracao::run(src, aux, tgt, options());
        FAIL() << "an unreadable source row must end the run";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains("divide", Qt::CaseInsensitive)) << e.text().toStdString();
    }
    EXPECT_NE(ts::scalar(tgt, "SELECT COUNT(*) FROM TECNICO").toInt(), 3);
}

TEST_P(MigracaoCasesTest, ASaleItemThatCannotBeReadEndsTheRun)
{
    // The same division by zero as above, this time in the items read with each sale. Item 2
    // cannot be fetched.
    ts::exec(src, "ALTER TABLE SAIDA_PRODUTO DROP NOME_PRODUTO");
    ts::exec(src, "ALTER TABLE SAIDA_PRODUTO ADD NOME_PRODUTO COMPUTED BY (CAST(100 / (ID - 2) AS VARCHAR(20)))");
    for (int id = 1; id <= 3; ++id) {
        ts::exec(src, "INSERT INTO SAIDA (ID, DATA) VALUES (?, ?)", {id, kHoje});
        ts::exec(src, "INSERT INTO SAIDA_PRODUTO (ID, ID_SAIDA) VALUES (?, ?)", {id, id});
    }
    EXPECT_THROW(Migracao::run(src, aux, tgt, options()), DbError);
    // The items that were read stay with their sales; the unreadable one is not lost
    // silently.
    EXPECT_LT(ts::count(tgt, "SAIDA_PRODUTO"), 3);
}

TEST_P(MigracaoCasesTest, PostalCodeModeCopiesOnlyTheTwoTables)
{
    ts::exec(src, "INSERT INTO CEP (CEP, UF, CIDADE, BAIRRO, LOGRADOURO, COMPLEMENTO) VALUES ('01001000', 'SP', 'São Paulo', 'Sé', 'Praça da Sé', NULL)");
    ts::exec(src, "INSERT INTO IBGE (UF, CIDADE, CODIGO_IBGE) VALUES ('SP', 'São Paulo', '3550308')");
    ts::exec(tgt, "INSERT INTO CEP (CEP) VALUES ('99999999')");
    ts::exec(tgt, "INSERT INTO PESSOA (ID, NOME) VALUES (8, 'FICA')");
    Migracao::Options o = options();
    o.cep = true;
    // The source connection also serves as aux. Only CEP and IBGE are replaced: the target's old
    // postal code row goes, a NULL COMPLEMENTO arrives as empty text, and PESSOA is not touched.
    Migracao::run(src, src, tgt, o);
    EXPECT_EQ(ts::rows(tgt, "SELECT CEP, CIDADE, BAIRRO, COMPLEMENTO FROM CEP"),
              (QList<QVariantList>{{"01001000", "São Paulo", "Sé", ""}}));
    EXPECT_EQ(ts::rows(tgt, "SELECT UF, CIDADE, CODIGO_IBGE FROM IBGE"), (QList<QVariantList>{{"SP", "São Paulo", "3550308"}}));
    EXPECT_EQ(ts::count(tgt, "PESSOA"), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, MigracaoCasesTest, ::testing::Values(Variant{1000, false}, Variant{1000, true}), variantName);

// The window refuses to start before both connections are made, reporting one message each time. A
// failed connection sets its label and shows one message. A full run ends with "Fim!" and gives
// back the start button.
TEST(MigracaoWindow, ConnectsStartsAndReports)
{
    ts::qtApp();
    const QString settings = ts::useTestSettings();
    QSettings(settings, QSettings::IniFormat).setValue(QStringLiteral("Migracao/pausaMs"), 0);
    const QString fbPath = ts::newProductDbFirebird();
    ts::ProductSchemaOptions narrow;
    // NOME is narrowed to varchar(20) in the target, so product 2, whose name is 29 characters, is
    // rejected and reported as " - 2".
    narrow.columnTypes.insert(QStringLiteral("PRODUTOS.NOME"), QStringLiteral("varchar(20)"));
    const QString pgName = ts::newProductDbPg(narrow);
    {
        QSqlDatabase fb = ts::firebird(fbPath);
        ts::exec(fb, "INSERT INTO PRODUTOS (ID, NOME) VALUES (1, 'Pão')");
        ts::exec(fb, "INSERT INTO PRODUTOS (ID, NOME) VALUES (2, 'NOME LONGO DEMAIS PARA O ALVO')");
        ts::exec(fb, "INSERT INTO PRODUTOS (ID, NOME) VALUES (3, 'Açaí')");
    }

    MessageRecorder rec;
    TfrmMigrarDadosFBparaPG w;
    EXPECT_EQ(w.windowTitle(), "Migrar Dados");
    auto edit = [&](const char *name) { return w.findChild<QLineEdit *>(name); };
    auto button = [&](const char *name) { return w.findChild<QPushButton *>(name); };
    auto label = [&](const char *name) { return w.findChild<QLabel *>(name)->text(); };
    ASSERT_TRUE(edit("edtBancoFB") && edit("edtBancoPG") && edit("edtQtdMeses") && button("btn1") && button("btn5"));
    EXPECT_EQ(label("lblConectadoFB"), "Não Conectado");
    EXPECT_EQ(label("lblProgresso"), "Tabelas");
    EXPECT_EQ(edit("edtSenhaPG")->echoMode(), QLineEdit::Password);

    button("btn3")->click();
    EXPECT_EQ(rec.messages, QStringList{"Conexão FB não está conectado"});

    // A missing file fails to connect and adds exactly one message.
    edit("edtBancoFB")->setText(ts::tempDir() + "/nao-existe.fdb");
    button("btnConectarFB")->click();
    EXPECT_EQ(label("lblConectadoFB"), "Erro ao Conectar");
    EXPECT_EQ(rec.messages.size(), 1);

    edit("edtBancoFB")->setText(fbPath);
    button("btnConectarFB")->click();
    EXPECT_EQ(label("lblConectadoFB"), "Conectado");
    button("btn3")->click();
    EXPECT_EQ(rec.last(), "Conexão PG não está conectado");

    edit("edtBancoPG")->setText(pgName);
    button("btnConectarPG")->click();
    ASSERT_EQ(label("lblConectadoPG"), "Conectado");
    rec.messages.clear();
    button("btn3")->click();
    EXPECT_EQ(label("lblProgresso"), "Fim!");
    ASSERT_EQ(rec.messages.size(), 1) << rec.messages.join('\n').toStdString();
    EXPECT_TRUE(rec.messages.first().endsWith(" - 2"));
    EXPECT_EQ(rec.lastTitle(), "Migrar Dados");
    EXPECT_TRUE(button("btn3")->isEnabled());

    QSqlDatabase pg = ts::pg(pgName);
    EXPECT_EQ(ts::rows(pg, "SELECT ID, NOME FROM PRODUTOS ORDER BY ID"), (QList<QVariantList>{{1, "Pão"}, {3, "Açaí"}}));
    QSqlDatabase fb = ts::firebird(fbPath);
    QStringList nomes;
    for (const QVariantList &r : ts::rows(fb, "SELECT NOME FROM PRODUTOS ORDER BY ID")) nomes << r.at(0).toString();
    // After the run the source names are folded, while the target kept 'Pão' and 'Açaí' as they
    // were; the long name has no accents, so it is unchanged.
    EXPECT_EQ(nomes.join('|'), TiraAcentos("Pão") + "|NOME LONGO DEMAIS PARA O ALVO|" + TiraAcentos("Açaí"));
    EXPECT_NE(nomes.first(), "Pão");
}

} // namespace
