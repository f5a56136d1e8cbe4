// The import of a PDV database into a product database: groups, products, users with
// permissions and payment forms with details, on the test cluster.
#include "PdvFixture.h"
#include "core/db/Sql.h"
#include "core/ui/Messages.h"
#include "tools/pdv/ImportaProdPDVparaNorvadeckJob.h"
#include "tools/pdv/UfrmImportaProdPDVparaNorvadeck.h"

#include <QProgressBar>
#include <gtest/gtest.h>

using namespace pdvfx;

namespace {

// The import fixture: a PDV database filled with rows chosen to exercise which keys and rows the
// import keeps.
class PdvImportTest : public PdvProdutoTest
{
protected:
    void fillPdv()
    {
        // Keys 0 and 10000 sit beside 1 and 2; only 1 and 2 are expected to arrive.
        for (int id : {0, 1, 2, 10000}) addGrupo(pdv, id, QStringLiteral("GRUPO %1").arg(id));
        // Product 3 is inserted before product 1, and its group 5 is not among the groups
        // inserted.
        addProduto(pdv, 3, QStringLiteral("789100"), QStringLiteral("Café moído"), 7.25, 12.9, 5);
        addProduto(pdv, 1, QStringLiteral("1"), QStringLiteral("PÃO"), 0.3, 0.5, 1);
        // User 0 is an administrator like user 1 but is not expected to arrive; user 2's password
        // is NULL; permission 'ORFA' belongs to user 7, who does not exist; form 4 has two
        // instalments of 50%.
        ts::execAll(pdv, {QStringLiteral("INSERT INTO USUARIO (ID_USUARIO, NOME, SENHA, CANCELADO, ADMINISTRADOR) VALUES "
                                         "(0, 'SISTEMA', 'x', 'N', 'S'), (1, 'ANA', '12', 'N', 'S'), (2, 'BIA', NULL, 'N', 'N')"),
                          QStringLiteral("INSERT INTO USUARIO_PERMISSOES (ID_USUARIO, PERMISSAO) VALUES "
                                         "(0, 'TUDO'), (1, 'VENDER'), (1, 'CANCELAR'), (7, 'ORFA')"),
                          QStringLiteral("INSERT INTO FORMA_PAGAMENTO (ID_FORMA_PAGAMENTO, NOME, ELIMINADO, VISIVEL_VENDA, "
                                         "DESCONTO, TEF) VALUES (1, 'DINHEIRO', 'N', 'S', 0, 'N'), (4, 'CARTAO', 'N', 'S', 2.5, 'S')"),
                          QStringLiteral("INSERT INTO FORMA_PAGAMENTO_DETALHE (ID_FORMA_PAGAMENTO, PRAZO, PERCENTUAL) VALUES "
                                         "(4, 30, 50), (4, 60, 50)")});
    }
};

TEST_F(PdvImportTest, GroupsProductsUsersAndPaymentFormsArrive)
{
    fillPdv();
    // The product database's own payment forms, one with instalment details.
    ts::execAll(produto, {QStringLiteral("INSERT INTO FORMA_PAGAMENTO (ID, NOME, TIPO) VALUES (1, 'VELHA', 1), (9, 'PRAZO', 3)"),
                          QStringLiteral("INSERT INTO FORMA_PAGAMENTO_DETALHE (ID_FORMA_PAGAMENTO, PRAZO, PERCENTUAL) VALUES (9, 15, 100)")});
    // Taken before the import because the product database may already hold products of its own.
    const qint64 produtosAntes = ts::count(produto, QStringLiteral("PRODUTOS"));

    // Expected counts: groups 1 and 2, both products, users 1 and 2, user 1's two permissions,
    // forms 1 and 4, and form 4's two details.
    const PdvImportResult r = importaProdutosPdv(produto, pdv);
    EXPECT_EQ(r.groups, 2);
    EXPECT_EQ(r.products, 2);
    EXPECT_EQ(r.users, 2);
    EXPECT_EQ(r.permissions, 2);
    EXPECT_EQ(r.paymentForms, 2);
    EXPECT_EQ(r.details, 2);

    // In the product database the key column is ID, and ID_IMPRESSORA reads 0 though the PDV rows
    // carry 3.
    EXPECT_EQ(ts::rows(produto, QStringLiteral("SELECT ID, DESCRICAO, ID_IMPRESSORA FROM GRUPO WHERE ID IN (0, 1, 2, 10000) ORDER BY ID")),
              (QList<QVariantList>{{1, QStringLiteral("GRUPO 1"), 0}, {2, QStringLiteral("GRUPO 2"), 0}}));

    EXPECT_EQ(ts::count(produto, QStringLiteral("PRODUTOS")), produtosAntes + 2);
    const auto prods = ts::rows(produto, QStringLiteral("SELECT CODIGO, NOME, ID_GRUPO, ATIVO, PRECO_VENDA, ID FROM PRODUTOS "
                                                        "WHERE CODIGO IN ('789100', '1') ORDER BY ID"));
    ASSERT_EQ(prods.size(), 2);
    // Read in the PDV's key order; names keep their case and codes are not padded.
    EXPECT_EQ(prods[0][0].toString(), QStringLiteral("1"));
    // Ordered by the new id, the second row is "Café moído": product 3 was inserted first but is
    // read after key 1.
    EXPECT_EQ(prods[1][1].toString(), QStringLiteral("Café moído"));
    EXPECT_EQ(prods[1][2].toInt(), 5);
    // ATIVO is 'S' though the PDV product row sets no such column.
    EXPECT_EQ(prods[1][3].toString(), QStringLiteral("S"));
    EXPECT_DOUBLE_EQ(prods[1][4].toDouble(), 12.9);
    EXPECT_NE(prods[1][5].toInt(), 3) << "products get the product database's own ids";

    // User 0 is absent, and BIA's NULL password reads back as a null QString.
    EXPECT_EQ(ts::rows(produto, QStringLiteral("SELECT ID, NOME, SENHA FROM USUARIO ORDER BY ID")),
              (QList<QVariantList>{{1, QStringLiteral("ANA"), QStringLiteral("12")}, {2, QStringLiteral("BIA"), QString()}}));
    // User 0's 'TUDO' and user 7's 'ORFA' are absent.
    EXPECT_EQ(ts::rows(produto, QStringLiteral("SELECT ID_USUARIO, PERMISSAO FROM USUARIO_PERMISSOES ORDER BY PERMISSAO")),
              (QList<QVariantList>{{1, QStringLiteral("CANCELAR")}, {1, QStringLiteral("VENDER")}}));

    // Payment forms replace the database's own, details included: none stale, none doubled.
    EXPECT_EQ(ts::rows(produto, QStringLiteral("SELECT ID, NOME, DESCONTO, TEF FROM FORMA_PAGAMENTO ORDER BY ID")),
              (QList<QVariantList>{{1, QStringLiteral("DINHEIRO"), 0.0, QStringLiteral("N")},
                                   {4, QStringLiteral("CARTAO"), 2.5, QStringLiteral("S")}}));
    // Form 9's own 15-day detail is gone, and form 4's two rows appear once.
    EXPECT_EQ(ts::rows(produto, QStringLiteral("SELECT ID_FORMA_PAGAMENTO, PRAZO, PERCENTUAL FROM FORMA_PAGAMENTO_DETALHE ORDER BY PRAZO")),
              (QList<QVariantList>{{4, 30, 50.0}, {4, 60, 50.0}}));

    // Ids made later by the ERP do not collide with the copied keys.
    EXPECT_GT(ts::scalar(produto, QStringLiteral("SELECT nextval('grupo_id_seq')")).toInt(), 2);
    EXPECT_GT(ts::scalar(produto, QStringLiteral("SELECT nextval('usuario_id_seq')")).toInt(), 2);
    // The highest copied payment-form key is 4.
    EXPECT_GT(ts::scalar(produto, QStringLiteral("SELECT nextval('forma_pagamento_id_seq')")).toInt(), 4);
}

TEST_F(PdvImportTest, ASecondRunStopsAtTheFirstGroupThatExists)
{
    fillPdv();
    importaProdutosPdv(produto, pdv);
    // The state after the first run, compared after the failing second run.
    const int formas = ts::count(produto, QStringLiteral("FORMA_PAGAMENTO"));
    try {
        // The second run must throw a DbError whose text names the grupo_pkey constraint.
        importaProdutosPdv(produto, pdv);
        FAIL() << "a group key that exists must stop the import";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("grupo_pkey"))) << e.text().toStdString();
    }
    // After the failed run the payment forms still number as before, and product '789100' still
    // exists once.
    EXPECT_EQ(ts::count(produto, QStringLiteral("FORMA_PAGAMENTO")), formas);
    EXPECT_EQ(ts::scalar(produto, QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE CODIGO = '789100'")).toInt(), 1);
}

TEST_F(PdvImportTest, AProductDatabaseAsSourceIsRefusedBeforeThePaymentFormsGo)
{
    // The product database's own form must survive a refused import.
    ts::exec(produto, QStringLiteral("INSERT INTO FORMA_PAGAMENTO (ID, NOME) VALUES (1, 'FICA')"));
    // Another product database as the source: its GRUPO has no ID_GRUPO column.
    const QSqlDatabase outroProduto = ts::pg(ts::newProductDbPg());
    try {
        importaProdutosPdv(produto, outroProduto);
        FAIL();
    } catch (const DbError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("O banco do PDV não tem a coluna ID_GRUPO na tabela GRUPO (não é um banco do PDV?)"));
    }
    // Still one form: the refusal came before the product database's forms were replaced.
    EXPECT_EQ(ts::count(produto, QStringLiteral("FORMA_PAGAMENTO")), 1);
}

using PdvImportWindowTest = WindowTest<PdvImportTest>;

TEST_F(PdvImportWindowTest, ConnectsWithThePortTypedAndImports)
{
    // Collects the messages the window shows, read through messages and last().
    MessageRecorder rec;
    TfrmImportaProdPDVparaNorvadeck w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Importar Produtos NorvadeckPDV para Norvadeck"));
    EXPECT_EQ(text(&w, "lbl6"), QStringLiteral("Não Conectado"));
    // lbl6 follows the product database's connection and lbl12 the PDV's; lbl13 starts at
    // "Produtos" and ends at "Formas de Pagamento" after a run.
    EXPECT_EQ(text(&w, "lbl12"), QStringLiteral("Não Conectado"));
    EXPECT_EQ(text(&w, "lbl13"), QStringLiteral("Produtos"));
    EXPECT_EQ(text(&w, "edtHostNorvadeckPDV"), QStringLiteral("127.0.0.1"));

    // Both closed: nothing happens, nothing is shown.
    click(&w, "btn1");
    EXPECT_TRUE(rec.messages.isEmpty());

    // The port edit is applied: a wrong port fails with the window's own wording.
    type(&w, "edtBancoNorvadeck", produtoName);
    // Port 1 must make the connect fail, which shows that the typed port is used.
    type(&w, "edtPortaNorvadeck", QStringLiteral("1"));
    click(&w, "btnConectar1");
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_TRUE(rec.last().startsWith(QStringLiteral("Erro ao conectar na base do Norvadeck - "))) << rec.last().toStdString();
    // The cluster's real port, so the same edits now connect.
    type(&w, "edtPortaNorvadeck", QString::number(ts::pgPort()));
    click(&w, "btnConectar1");
    EXPECT_EQ(text(&w, "lbl6"), QStringLiteral("Conectado"));
    click(&w, "btn1"); // the PDV is still closed: silent
    EXPECT_EQ(rec.messages.size(), 1);

    // The PDV rows are written only now, after the window exists and before the PDV is connected.
    fillPdv();
    type(&w, "edtBancoNorvadeckPDV", pdvName);
    click(&w, "btnConectar2");
    EXPECT_EQ(text(&w, "lbl12"), QStringLiteral("Conectado"));
    click(&w, "btn1");
    EXPECT_EQ(rec.messages.size(), 1) << "a run ends without a message";
    EXPECT_EQ(text(&w, "lbl13"), QStringLiteral("Formas de Pagamento"));
    // Users 1 and 2 only.
    EXPECT_EQ(ts::count(produto, QStringLiteral("USUARIO")), 2);

    // Again: the first group exists; the window's prefix and the driver's text.
    click(&w, "btn1");
    // Exactly one new message: the second run fails on an existing group.
    ASSERT_EQ(rec.messages.size(), 2);
    EXPECT_TRUE(rec.last().startsWith(QStringLiteral("Erro ao realizar importação - "))) << rec.last().toStdString();
    // The run button is enabled again after the failure.
    EXPECT_TRUE(child<QPushButton>(&w, "btn1")->isEnabled());
}

} // namespace
