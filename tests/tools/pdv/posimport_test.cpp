// The POS product import: a PDV database's groups and products into a product database
// on the test cluster, and its window's own connection path.
#include "PdvFixture.h"
#include "core/db/Sql.h"
#include "core/ui/Messages.h"
#include "tools/pdv/ImportProdPdvNorvadeckJob.h"
#include "tools/pdv/UfrmImportProdPdvNorvadeck.h"

#include <QSettings>
#include <gtest/gtest.h>

using namespace pdvfx;

namespace {

using PosImportTest = PdvProdutoTest;

TEST_F(PosImportTest, TheCommentedSectionPlaceholderIsNoParameter)
{
    const SqlStatement st(posProductInsertSql());
    // The section column and its placeholder sit inside SQL comments in the statement text, so a
    // parser that reads through comments would count one parameter too many.
    EXPECT_TRUE(posProductInsertSql().contains(QStringLiteral("TEMPORARIO/*,ID_SECAO*/)")));
    EXPECT_TRUE(posProductInsertSql().contains(QStringLiteral(":TEMPORARIO/*,:ID_SECAO*/)")));
    // 67 named parameters are expected. None of them is ID_SECAO, because the parser skips the
    // commented-out placeholder.
    EXPECT_EQ(st.names().size(), 67);
    EXPECT_FALSE(st.names().contains(QStringLiteral("ID_SECAO")));
    // And the engine takes the statement as it stands, comment and all.
    PreparedSql insert(produto, posProductInsertSql());
    // Only ID and NOME are bound. The row below shows that the commented column is never written,
    // so ID_SECAO stays NULL.
    insert.exec({{QStringLiteral("ID"), 77}, {QStringLiteral("NOME"), QStringLiteral("DIRETO")}});
    // A QVariant built from QMetaType::Int with no value is a null int, which is how an SQL NULL
    // comes back from ts::rows.
    EXPECT_EQ(ts::rows(produto, QStringLiteral("SELECT NOME, ID_SECAO FROM PRODUTOS WHERE ID = 77")),
              (QList<QVariantList>{{QStringLiteral("DIRETO"), QVariant(QMetaType(QMetaType::Int))}}));
}

TEST_F(PosImportTest, MissingGroupsAndProductsAreInsertedAndExistingProductsRepriced)
{
    // Group 0 and the large id 10000 check that neither zero nor gaps are treated as "no group".
    for (int id : {0, 1, 2, 10000}) addGrupo(pdv, id, QStringLiteral("PDV %1").arg(id));
    // Group 2 exists on the product database with another description: it stays.
    ts::exec(produto, QStringLiteral("INSERT INTO GRUPO (ID, DESCRICAO, CANCELADO, ID_SECAO) VALUES (2, 'MEU GRUPO', 'N', 4)"));
    // Product 5 exists there as an unrelated product: only its two prices change.
    ts::exec(produto, QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME, PRECO_VENDA, PRECO_COMPRA, MARKUP) "
                                     "VALUES (5, '0000000000005', 'OUTRO', 1, 1, 33)"));
    // Product 5 gets PDV purchase price 8 and sale price 10; the repriced row on the product side
    // shows them as PRECO_COMPRA 8 and PRECO_VENDA 10.
    addProduto(pdv, 5, QStringLiteral("55"), QStringLiteral("pdv cinco"), 8, 10);
    addProduto(pdv, 6, QStringLiteral("66"), QStringLiteral("Pão de Queijo"), 2.5, 4.5, 2);
    // Only the key and the name are set, so every other PDV column reaches the import as NULL.
    ts::exec(pdv, QStringLiteral("INSERT INTO PRODUTOS (ID_PRODUTO, NOME) VALUES (7, 'SO NOME')")); // the rest NULL

    const PosImportResult r = importaProdutosPos(pdv, produto);
    // Groups 0, 1 and 10000 are new; group 2 already exists, so 3 are inserted.
    EXPECT_EQ(r.groupsInserted, 3);
    // Products 6 and 7 are inserted; product 5 exists and counts as an update instead.
    EXPECT_EQ(r.productsInserted, 2);
    EXPECT_EQ(r.productsUpdated, 1);

    // New groups get section 0 and printer 3. Group 2 keeps its own description and section, and
    // its printer stays NULL.
    EXPECT_EQ(ts::rows(produto, QStringLiteral("SELECT ID, DESCRICAO, ID_SECAO, ID_IMPRESSORA FROM GRUPO "
                                               "WHERE ID IN (0, 1, 2, 10000) ORDER BY ID")),
              (QList<QVariantList>{{0, QStringLiteral("PDV 0"), 0, 3}, {1, QStringLiteral("PDV 1"), 0, 3}, {2, QStringLiteral("MEU GRUPO"), 4, QVariant(QMetaType(QMetaType::Int))}, {10000, QStringLiteral("PDV 10000"), 0, 3}}));

    // Code, name and markup of the existing product are untouched; only PRECO_VENDA and
    // PRECO_COMPRA take the PDV values.
    EXPECT_EQ(ts::rows(produto, QStringLiteral("SELECT CODIGO, NOME, PRECO_VENDA, PRECO_COMPRA, MARKUP FROM PRODUTOS WHERE ID = 5")),
              (QList<QVariantList>{{QStringLiteral("0000000000005"), QStringLiteral("OUTRO"), 10.0, 8.0, 33.0}}));
    // Inserted unchanged: code not padded, name not upper-cased, no tax defaults.
    const auto seis = ts::rows(produto, QStringLiteral("SELECT CODIGO, NOME, ID_GRUPO, ALIQECF, CST, CSOSN, LOJA, "
                                                       "DESCONTO_VENDA, ID_SECAO FROM PRODUTOS WHERE ID = 6"));
    // The assertion stops the test before an empty result would be indexed below.
    ASSERT_EQ(seis.size(), 1);
    EXPECT_EQ(seis[0][0].toString(), QStringLiteral("66"));
    EXPECT_EQ(seis[0][1].toString(), QStringLiteral("Pão de Queijo"));
    EXPECT_EQ(seis[0][2].toInt(), 2);
    EXPECT_EQ(seis[0][3].toString(), QStringLiteral("T17"));
    EXPECT_EQ(seis[0][4].toString(), QStringLiteral("000"));
    // CSOSN is given no default and arrives empty.
    EXPECT_EQ(seis[0][5].toString(), QString()) << "no CSOSN default";
    EXPECT_DOUBLE_EQ(seis[0][6].toDouble(), 4.0);
    EXPECT_DOUBLE_EQ(seis[0][7].toDouble(), 1.5);
    // The section column is the one commented out of the insert, so it stays NULL.
    EXPECT_TRUE(seis[0][8].isNull()) << "the section is not written";
    // NULLs: values stay NULL, texts become "", LOJA and TEMPORARIO 0.
    const auto sete = ts::rows(produto, QStringLiteral("SELECT PRECO_VENDA, CODIGO, NCM, LOJA, TEMPORARIO, ID_GRUPO "
                                                       "FROM PRODUTOS WHERE ID = 7"));
    // The product that came from a PDV row with only a name set.
    ASSERT_EQ(sete.size(), 1);
    // A NULL price stays NULL, while the NULL code below becomes an empty string rather than NULL.
    EXPECT_TRUE(sete[0][0].isNull());
    EXPECT_FALSE(sete[0][1].isNull());
    EXPECT_EQ(sete[0][1].toString(), QString());
    EXPECT_EQ(sete[0][2].toString(), QString());
    // LOJA is written as 0 instead of NULL, and TEMPORARIO likewise.
    EXPECT_FALSE(sete[0][3].isNull());
    EXPECT_EQ(sete[0][3].toDouble(), 0.0);
    EXPECT_EQ(sete[0][4].toDouble(), 0.0);
    // A NULL group stays NULL; it is not mapped to group 0.
    EXPECT_TRUE(sete[0][5].isNull());
    // The product database created its stock rows for the new products.
    EXPECT_GT(ts::scalar(produto, QStringLiteral("SELECT COUNT(*) FROM PRODUTO_ESTOQUE WHERE ID_PRODUTO = 6")).toInt(), 0);
    // New ids made by the ERP later pass the copied keys.
    EXPECT_GT(ts::scalar(produto, QStringLiteral("SELECT nextval('produtos_id_seq')")).toInt(), 7);
    // The sequences are moved past the highest copied keys, 7 for products and 10000 for groups,
    // so later ids cannot collide with them.
    EXPECT_GT(ts::scalar(produto, QStringLiteral("SELECT nextval('grupo_id_seq')")).toInt(), 10000);

    // A second run inserts nothing and only rewrites the prices.
    ts::exec(pdv, QStringLiteral("UPDATE PRODUTOS SET PRECO_VENDA = 11, NOME = 'MUDOU' WHERE ID_PRODUTO = 6"));
    // The second run also changes NOME on the PDV, which shows that only the prices of existing
    // products are rewritten.
    const PosImportResult again = importaProdutosPos(pdv, produto);
    EXPECT_EQ(again.groupsInserted, 0);
    EXPECT_EQ(again.productsInserted, 0);
    // Products 5, 6 and 7 all exist on the product database now, so each one is updated.
    EXPECT_EQ(again.productsUpdated, 3);
    EXPECT_EQ(ts::rows(produto, QStringLiteral("SELECT NOME, PRECO_VENDA FROM PRODUTOS WHERE ID = 6")),
              (QList<QVariantList>{{QStringLiteral("Pão de Queijo"), 11.0}}));
}

// Rows are written one at a time with no rollback of earlier rows, so a failure leaves the rows
// before it in place.
TEST_F(PosImportTest, AFailingRowStopsTheRunAndKeepsTheRowsBefore)
{
    // The check constraint makes the product database refuse any sale price of 1000 or more.
    ts::exec(produto, QStringLiteral("ALTER TABLE produtos ADD CONSTRAINT preco_razoavel CHECK (preco_venda < 1000)"));
    addProduto(pdv, 1, QStringLiteral("1"), QStringLiteral("UM"), 1, 2);
    // A sale price of 5000 breaks the constraint, so the run fails at product 2 and product 3 is
    // never reached.
    addProduto(pdv, 2, QStringLiteral("2"), QStringLiteral("DOIS"), 1, 5000);
    addProduto(pdv, 3, QStringLiteral("3"), QStringLiteral("TRES"), 1, 3);
    EXPECT_THROW(importaProdutosPos(pdv, produto), DbError);
    // Only product 1, written before the failing row, remains.
    EXPECT_EQ(ts::rows(produto, QStringLiteral("SELECT ID FROM PRODUTOS WHERE ID IN (1, 2, 3)")), (QList<QVariantList>{{1}}));
}

using PosImportWindowTest = WindowTest<PdvProdutoTest>;

TEST_F(PosImportWindowTest, BlankLoginFieldsFallBackAndTheRunEndsWithFim)
{
    // The recorder collects the messages the window shows, so the test can assert on them without
    // a dialog blocking.
    MessageRecorder rec;
    TfrmImportProdPdvNorvadeck w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("frmImportProdPdvNorvadeck"));
    // The object names are checked as they stand, including their spelling.
    EXPECT_NO_THROW(child<QLineEdit>(&w, "edtUsuarioNorvadeckOritem"));
    // The password field hides what is typed.
    EXPECT_EQ(child<QLineEdit>(&w, "edtSenhaNorvadeckOrigem")->echoMode(), QLineEdit::Password);

    // Nothing connected: nothing happens.
    click(&w, "btnExecutar");
    // Running before both connections exist shows nothing and does nothing.
    EXPECT_TRUE(rec.messages.isEmpty());

    // Blank host, user and password: 127.0.0.1 and the settings file's login.
    type(&w, "edtBancoNorvadeckOrigem", pdvName);
    // A host of only spaces counts as blank after trimming, so the connection falls back to
    // 127.0.0.1.
    type(&w, "edtHostNorvadeckOrigem", QStringLiteral("  "));
    type(&w, "edtUsuarioNorvadeckOritem", QString());
    // A password of one space is blank once trimmed, so the settings file's login is used instead.
    type(&w, "edtSenhaNorvadeckOrigem", QStringLiteral(" "));
    click(&w, "btn4");
    // lbl10 is the status label of the source (PDV) connection. On failure, the last message is
    // printed to help diagnose the cause.
    EXPECT_EQ(text(&w, "lbl10"), QStringLiteral("Conectado")) << rec.last().toStdString();
    // The destination name is not trimmed, so the padded name connects to no database and shows
    // exactly one message.
    type(&w, "edtBancoNorvadeckDestino", QStringLiteral(" %1 ").arg(produtoName));
    click(&w, "btn1");
    EXPECT_EQ(rec.messages.size(), 1) << "the database name is passed as typed";
    type(&w, "edtBancoNorvadeckDestino", produtoName);
    click(&w, "btn1");
    EXPECT_EQ(text(&w, "lbl1"), QStringLiteral("Conectado"));

    // A PDV without products ends silently after the groups.
    addGrupos(pdv, 1, 2);
    // With groups but no products, the groups are copied and no end message is shown.
    click(&w, "btnExecutar");
    EXPECT_EQ(rec.messages.size(), 1);
    EXPECT_EQ(ts::scalar(produto, QStringLiteral("SELECT COUNT(*) FROM GRUPO WHERE ID IN (1, 2)")).toInt(), 2);

    addProduto(pdv, 1, QStringLiteral("1"), QStringLiteral("UM"), 1, 2);
    click(&w, "btnExecutar");
    // When products exist, the run ends with "FIM!".
    EXPECT_EQ(rec.last(), QStringLiteral("FIM!"));

    // Dropping a column the update writes makes every product update fail.
    ts::exec(produto, QStringLiteral("ALTER TABLE produtos DROP COLUMN preco_compra"));
    click(&w, "btnExecutar");
    // The database error is shown after a fixed prefix and names the missing column.
    EXPECT_TRUE(rec.last().startsWith(QStringLiteral("Erro ao Atualizar Registros - "))) << rec.last().toStdString();
    EXPECT_TRUE(rec.last().contains(QStringLiteral("preco_compra")));
}

TEST_F(PosImportWindowTest, TheBlankPasswordFallbackComesFromTheSettingsFile)
{
    {
        // The inner scope destroys the QSettings object, which writes the file before the window
        // reads it.
        QSettings s(settings, QSettings::IniFormat);
        // A wrong stored password, so the fallback is used and the login is seen to fail.
        s.setValue(QStringLiteral("PdvDb/password"), QStringLiteral("not-the-password"));
    }
    MessageRecorder rec;
    TfrmImportProdPdvNorvadeck w;
    type(&w, "edtBancoNorvadeckOrigem", pdvName);
    // A blank password field makes the connection take the password from the settings file.
    type(&w, "edtSenhaNorvadeckOrigem", QString());
    click(&w, "btn4");
    EXPECT_NE(text(&w, "lbl10"), QStringLiteral("Conectado"));
    ASSERT_EQ(rec.messages.size(), 1);
    // The error mentions the password but must not echo the stored value.
    EXPECT_TRUE(rec.last().contains(QStringLiteral("password"), Qt::CaseInsensitive)) << rec.last().toStdString();
    EXPECT_FALSE(rec.last().contains(QStringLiteral("not-the-password")));
    // A typed password, trimmed, is used as such.
    type(&w, "edtSenhaNorvadeckOrigem", QStringLiteral(" 284906 "));
    click(&w, "btn4");
    EXPECT_EQ(text(&w, "lbl10"), QStringLiteral("Conectado"));
}

} // namespace
