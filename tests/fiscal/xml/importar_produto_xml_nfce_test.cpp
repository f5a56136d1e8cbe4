/*
 * Tests importarProdutosXmlNfce, which reads every note XML in a folder and registers recipients
 * in PESSOA and products in PRODUTOS. It returns a ResumoXml with the number of notes read and the
 * files that held no note. Each test gets a new PostgreSQL product database and a notes folder
 * inside a temporary directory. The tests cover how note fields are converted, which existing rows
 * a note may update, and how a database error stops the run. On such an error the run names the
 * file and keeps no rows of the failing note, while earlier notes stay. The last test runs the
 * same import through its window after connecting by database name.
 */
#include "NotaXmlTestUtil.h"
#include "QtApp.h"
#include "TestSettings.h"
#include "TestSupport.h"
#include "core/ui/ConnectionGroup.h"
#include "core/ui/Messages.h"
#include "core/ui/WidgetProgress.h"
#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/xml/ImportarProdutoXmlNfceJob.h"
#include "fiscal/xml/UfrmImportarProdutoXmlNfce.h"
#include "tests/fiscal/SpedTestUtil.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>

using namespace notatest;

namespace {

class ImportarProdutoXmlNfceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dbName = ts::newProductDbPg();
        db = ts::pg(dbName);
        pasta = dir.path() + "/notas/";
    }
    ResumoXml importar() { return importarProdutosXmlNfce(db, cmp.NotasFiscais(), pasta, noProgress(), noProgress()); }

    QTemporaryDir dir;
    QString pasta;
    QString dbName;
    QSqlDatabase db;
    TComponenteNFe cmp;
};

// An NF-e of a company under the normal regime (with protocol), an NFC-e of the simplified
// regime without recipient (bare), a cancellation event and a folder named like a note.
void pastaMista(const QString &pasta)
{
    Nota nfe;
    nfe.destDoc = "11222333000181";
    Item a;
    a.cProd = "1001";
    a.xProd = "Café torrado extra forte moído na hora pacote de 500 gramas";
    Item b;
    b.cProd = "ABC123456789012345"; // longer than 13
    b.cEAN = "7891000100103";
    b.xProd = "açúcar cristal";
    nfe.itens = {a, b};
    escrever(pasta, nfe.chave() + "-nfe.xml", nfe.xml());

    Nota nfce;
    nfce.modelo = 65;
    nfce.crt = 1;
    nfce.protocolo = false;
    nfce.nNF = 7;
    Item c;
    c.cProd = "77";
    c.csosn = "500";
    nfce.itens = {c};
    escrever(pasta, nfce.chave() + "-nfe.xml", nfce.xml());

    // The cancellation event must be listed as a file without a note. The "pasta.xml" directory
    // and the .txt file are skipped without being listed.
    escrever(pasta, nfe.chave() + "-procEventoNFe.xml", eventoCancelamento(nfe.chave()));
    QDir().mkpath(pasta + "pasta.xml");
    escrever(pasta, "leiame.txt", "nada");
}

} // namespace

TEST_F(ImportarProdutoXmlNfceTest, RegistersRecipientsAndProductsAndSkipsFilesWithoutANote)
{
    spedtest::BrazilianLocale brazil;
    pastaMista(pasta);
    const ResumoXml r = importar();
    // Two notes: the NF-e and the NFC-e. The event file is not counted.
    EXPECT_EQ(r.notas, 2);
    ASSERT_EQ(r.semNota.size(), 1);
    EXPECT_TRUE(r.semNota[0].endsWith("-procEventoNFe.xml"));

    // Only the company: a note without recipient registers nobody.
    const auto pessoas = ts::rows(db, "SELECT CNPJ, NOME, CEL1, LOGRADOURO, NUMERO, CEP, BAIRRO, CIDADE, C, F, T, "
                                      "DT_NASCIMENTO, COD_MUNICIPIO, COD_PAIS, PAIS, UF, SALDO::text, FANTASIA, "
                                      "OPTANTE_SIMPLES, TIPO_PESSOA, ID_FORMA_PAGAMENTO, CANCELADO FROM PESSOA");
    ASSERT_EQ(pessoas.size(), 1);
    const QVariantList &p = pessoas[0];
    EXPECT_EQ(p[0].toString(), "11222333000181");
    EXPECT_EQ(p[1].toString(), "PADARIA BOA VISTA LTDA");
    EXPECT_EQ(p[2].toString(), "1933334444");
    EXPECT_EQ(p[3].toString(), "AV. BRASIL");
    EXPECT_EQ(p[4].toString(), "55");
    // CEP "01310100" is stored without its leading zero.
    EXPECT_EQ(p[5].toString(), "1310100");
    EXPECT_EQ(p[6].toString(), "JARDIM AMÉRICA");
    EXPECT_EQ(p[7].toString(), "");
    EXPECT_EQ(p[8].toString(), "S");
    EXPECT_EQ(p[9].toString(), "N");
    EXPECT_EQ(p[10].toString(), "N");
    EXPECT_TRUE(p[11].isNull());
    EXPECT_EQ(p[12].toString(), "3509502");
    EXPECT_EQ(p[13].toString(), "1058");
    EXPECT_EQ(p[14].toString(), "BRASIL");
    // The XML's lower-case "sp" is stored upper case.
    EXPECT_EQ(p[15].toString(), "SP");
    EXPECT_EQ(p[16].toString(), "0.0000");
    EXPECT_EQ(p[17].toString(), "PADARIA BOA VISTA LTDA");
    EXPECT_EQ(p[18].toString(), "S");
    // 2 here for a 14-digit CNPJ; the CPF recipient in a later test gets 1.
    EXPECT_EQ(p[19].toInt(), 2);
    EXPECT_EQ(p[20].toInt(), 1);
    EXPECT_EQ(p[21].toString(), "N");

    const auto produtos = ts::rows(db, "SELECT CODIGO, CODIGO_EAN, NOME, NCM, CFOP_NFCE, UNIDADE, PRECO_VENDA::text, CST, "
                                       "CSOSN, ICMSSAIDA::text, PISDEBITO::text, COFINSDEBITO::text, CSTPISCOFINSSAIDA, "
                                       "ID_GRUPO, ID_FORNECEDOR, ELIMINADO, ATIVO, DT_CADASTRO FROM PRODUTOS ORDER BY ID");
    ASSERT_EQ(produtos.size(), 3);
    const QVariantList &a = produtos[0];
    // Short codes are zero-padded to 13 characters: "1001" becomes nine zeros plus "1001". cEAN
    // "SEM GTIN" becomes five zeros plus its eight characters.
    EXPECT_EQ(a[0].toString(), "0000000001001");
    EXPECT_EQ(a[1].toString(), "00000SEM GTIN");
    // The long item name is stored upper case and cut to the column's length.
    EXPECT_EQ(a[2].toString(), "CAFÉ TORRADO EXTRA FORTE MOÍDO NA HORA PACOTE DE 5");
    EXPECT_EQ(a[3].toString(), "09012100");
    EXPECT_EQ(a[4].toString(), "5102");
    EXPECT_EQ(a[5].toString(), "UN");
    // The sale price comes from the item's vUnCom, 18.90, not from vProd.
    EXPECT_EQ(a[6].toString(), "18.9000");
    EXPECT_EQ(a[7].toString(), "000");
    EXPECT_EQ(a[8].toString(), "000") << "normal regime";
    EXPECT_EQ(a[9].toString(), "18.0000");
    EXPECT_EQ(a[10].toString(), "0.1234") << "the PIS amount per unit";
    EXPECT_EQ(a[11].toString(), "0.5678");
    EXPECT_EQ(a[12].toString(), "99");
    EXPECT_EQ(a[13].toInt(), 0);
    EXPECT_EQ(a[14].toInt(), 0);
    EXPECT_EQ(a[15].toString(), "N");
    EXPECT_EQ(a[16].toString(), "S");
    // The registration date is the date part of the note's dhEmi.
    EXPECT_EQ(a[17].toDate(), QDate(2024, 3, 10));
    EXPECT_EQ(produtos[1][0].toString(), "ABC123456789012345") << "the whole code is stored";
    EXPECT_EQ(produtos[1][1].toString(), "7891000100103");
    EXPECT_EQ(produtos[1][2].toString(), "AÇÚCAR CRISTAL");
    EXPECT_EQ(produtos[2][0].toString(), "0000000000077");
    EXPECT_EQ(produtos[2][8].toString(), "500") << "simplified regime: the item's CSOSN";

    // A second run finds every recipient and product (the long code included).
    importar();
    EXPECT_EQ(ts::count(db, "PESSOA"), 1);
    EXPECT_EQ(ts::count(db, "PRODUTOS"), 3);
}

TEST_F(ImportarProdutoXmlNfceTest, UpdatesOnlyProductsRegisteredBeforeTheNoteAndKnownPersonsStayAsTheyAre)
{
    // A known person with values that differ from the note. The row must stay exactly as inserted.
    ts::exec(db, "INSERT INTO PESSOA (CNPJ, NOME, C, F, CANCELADO) VALUES ('11222333000181', 'FORNECEDOR ANTIGO', 'N', 'S', 'S')");
    ts::exec(db, "INSERT INTO PRODUTOS (CODIGO, NOME, ELIMINADO, DT_CADASTRO, PRECO_VENDA) VALUES "
                 "('0000000001001', 'VELHO', 'N', '2024-03-10', 1), ('0000000002002', 'OUTRO', 'N', '2024-03-10', 1)");
    struct Caso
    {
        QString cProd, dhEmi;
        bool atualiza;
    } casos[] = {
        {"1001", "2024-03-09T15:00:00-03:00", false}, // issued the day before the registration
        {"2002", "2024-03-10T15:00:00-03:00", true},  // same day, later than midnight
    };
    int n = 0;
    for (const Caso &c : casos) {
        Nota nota;
        nota.nNF = ++n;
        nota.destDoc = "11222333000181";
        nota.dhEmi = c.dhEmi;
        Item i;
        i.cProd = c.cProd;
        i.xProd = "NOVO";
        nota.itens = {i};
        escrever(pasta, nota.chave() + ".xml", nota.xml());
    }
    importar();
    EXPECT_EQ(ts::rows(db, "SELECT NOME, DT_CADASTRO, PRECO_VENDA::text FROM PRODUTOS ORDER BY CODIGO"),
              (QList<QVariantList>{{"VELHO", QDate(2024, 3, 10), "1.0000"}, {"NOVO", QDate(2024, 3, 10), "18.9000"}}));
    EXPECT_EQ(ts::rows(db, "SELECT NOME, C, CANCELADO FROM PESSOA"), (QList<QVariantList>{{"FORNECEDOR ANTIGO", "N", "S"}}));
}

TEST_F(ImportarProdutoXmlNfceTest, AFailingNoteLeavesNoneOfItsRowsAndALaterRunImportsIt)
{
    Nota boa;
    boa.nNF = 1;
    // An 11-digit document, so the person is stored with TIPO_PESSOA 1.
    boa.destDoc = "52998224725"; // a CPF
    escrever(pasta, boa.chave() + ".xml", boa.xml());
    Nota ruim;
    ruim.nNF = 2;
    ruim.destDoc = "11222333000181";
    Item ok;
    ok.cProd = "5";
    Item longo;
    longo.cProd = "6";
    // The first item is valid. This second item makes the note fail after its recipient and first
    // product were already written.
    longo.NCM = "123456789012345"; // too long for the column
    ruim.itens = {ok, longo};
    const QString caminho = escrever(pasta, ruim.chave() + ".xml", ruim.xml());

    try {
        importar();
        FAIL() << "the long NCM must stop the run";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().startsWith(QDir::toNativeSeparators(caminho) + ": ")) << e.text().toStdString();
    }
    // Of the failing note, neither its CNPJ recipient nor product 5 remains.
    EXPECT_EQ(ts::rows(db, "SELECT CNPJ, TIPO_PESSOA FROM PESSOA"), (QList<QVariantList>{{"52998224725", 1}}));
    EXPECT_EQ(ts::rows(db, "SELECT CODIGO FROM PRODUTOS"), (QList<QVariantList>{{"0000000001001"}}));

    ruim.itens[1].NCM = "22030000";
    escrever(pasta, ruim.chave() + ".xml", ruim.xml());
    // After the fix, a new run reads both notes again. The good note adds nothing new: two persons
    // and three products (1001, 5 and 6).
    EXPECT_EQ(importar().notas, 2);
    EXPECT_EQ(ts::count(db, "PESSOA"), 2);
    EXPECT_EQ(ts::count(db, "PRODUTOS"), 3);
}

TEST_F(ImportarProdutoXmlNfceTest, ANoteThatFailsLateKeepsTheNotesBeforeItAndNoneOfItsOwnRows)
{
    const Nota boa = notaCafeEAcucar("52998224725");
    escrever(pasta, boa.chave() + ".xml", boa.xml());

    // A later note of a new customer whose products are all registered: its statements
    // are updates, read back only at the end of the run.
    Nota ruim = boa;
    ruim.nNF = 2;
    ruim.dhEmi = "2024-03-12T09:30:00-03:00";
    ruim.destDoc = "11222333000181";
    // Swapping the items puts coffee second, so the first way's unit change hits the update of
    // coffee.
    std::swap(ruim.itens[0], ruim.itens[1]);
    ruim.itens[0].xProd = "Açúcar cristal 1kg embalagem nova";
    ruim.itens[0].vUnCom = "5.49";
    ruim.itens[1].xProd = "Café torrado 500g embalagem nova";
    // The first way fails while the good note is still in the run's open batch.
    importarNotasEstragadas(
        pasta, ruim,
        {{"update of the second product with a unit longer than its column", [](Nota &n) { n.itens[1].uCom = "PACOTE1"; }},
         {"recipient name longer than its column", [](Nota &n) { n.destNome = kNomeLongo; }}},
        [&] { importar(); },
        [&](const char *what) {
            // After each way only the good note's CPF recipient remains.
            EXPECT_EQ(ts::rows(db, "SELECT CNPJ FROM PESSOA"), (QList<QVariantList>{{"52998224725"}})) << what;
            // Both products keep the good note's names, unit, price and registration date, so the
            // spoiled note's updates were not kept.
            EXPECT_EQ(ts::rows(db, "SELECT CODIGO, NOME, UNIDADE, PRECO_VENDA::text, DT_CADASTRO FROM PRODUTOS ORDER BY CODIGO"),
                      (QList<QVariantList>{{"0000000001001", "CAFÉ TORRADO 500G", "UN", "18.9000", QDate(2024, 3, 10)},
                                           {"0000000002002", "AÇÚCAR CRISTAL 1KG", "UN", "18.9000", QDate(2024, 3, 10)}}))
                << what;
        });
}

TEST_F(ImportarProdutoXmlNfceTest, AnEmptyOrMissingFolderEndsAtOnce)
{
    QDir().mkpath(pasta);
    // An empty folder, a missing one and an empty path all return zero notes without throwing.
    EXPECT_EQ(importar().notas, 0);
    EXPECT_EQ(importarProdutosXmlNfce(db, cmp.NotasFiscais(), dir.path() + "/nao_existe/", noProgress(), noProgress()).notas, 0);
    EXPECT_EQ(importarProdutosXmlNfce(db, cmp.NotasFiscais(), "", noProgress(), noProgress()).notas, 0);
    EXPECT_EQ(ts::count(db, "PRODUTOS"), 0);
}

TEST_F(ImportarProdutoXmlNfceTest, WindowConnectsPicksTheFolderRunsAndListsTheSkippedFiles)
{
    ts::qtApp();
    ts::useTestSettings();
    MessageRecorder rec;
    pastaMista(pasta);

    TfrmImportarProdutoXmlNfce w;
    EXPECT_EQ(w.windowTitle(), "Importar Produtos dos XML da NFC-e");
    auto *banco = w.findChild<QLineEdit *>("edtBancoNorvadeck");
    auto *senha = w.findChild<QLineEdit *>("edtSenhaNorvadeck");
    auto *comecar = w.findChild<QPushButton *>("btnComecar");
    ASSERT_TRUE(banco && senha && comecar && w.findChild<QLabel *>("lbl10") && w.findChild<QObject *>("cmpnfe"));
    EXPECT_EQ(senha->echoMode(), QLineEdit::Password);
    EXPECT_EQ(comecar->text(), "Começar");

    // Choosing a file inside the notes folder sets the folder edit to that file's folder.
    rec.fileAnswers << pasta + "leiame.txt";
    w.findChild<QPushButton *>("btn1")->click();
    EXPECT_EQ(w.findChild<QLineEdit *>("edtDirXml")->text(), QDir::toNativeSeparators(pasta));
    // Before connecting, Start does nothing and shows no message.
    comecar->click(); // not connected: nothing, silently
    EXPECT_TRUE(rec.messages.isEmpty());
    EXPECT_EQ(ts::count(db, "PRODUTOS"), 0);

    banco->setText(dbName);
    w.findChild<QPushButton *>("btn4")->click();
    // On failure this prints the last recorded message, which helps explain why the connection did
    // not succeed.
    ASSERT_EQ(w.findChild<QLabel *>("lbl10")->text(), "Conectado") << rec.last().toStdString();
    comecar->click();
    ASSERT_EQ(rec.messages.size(), 1);
    // After the run the window shows exactly one message, listing the skipped file and its count;
    // the three products are registered.
    EXPECT_TRUE(rec.last().startsWith("Arquivos sem NF-e ignorados (1):\n")) << rec.last().toStdString();
    EXPECT_TRUE(rec.last().endsWith("-procEventoNFe.xml"));
    EXPECT_EQ(ts::count(db, "PRODUTOS"), 3);
    EXPECT_EQ(w.findChild<QProgressBar *>("pb1")->value(), 3);
    // The Start button is enabled again once the run finishes.
    EXPECT_TRUE(comecar->isEnabled());
}
