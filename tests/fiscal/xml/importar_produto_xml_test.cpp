/*
 * Checks the export of note items into saida_xml against a fresh PostgreSQL product database. Each
 * test writes generated note XML into a temporary folder, runs importarSaidaXml through the
 * fixture's importar() and reads the table back. SetUp must run before importar, because it
 * creates the database, opens the connection and sets the folder path. The tests cover an empty
 * folder, a rerun that replaces rows, the rollback of a failing note, and the window that drives
 * the same import through its buttons.
 */
#include "NotaXmlTestUtil.h"
#include "QtApp.h"
#include "TestSettings.h"
#include "TestSupport.h"
#include "core/ui/Messages.h"
#include "core/ui/WidgetProgress.h"
#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/xml/ImportarProdutoXMLJob.h"
#include "fiscal/xml/UfrmImportarProdutoXML.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace notatest;

namespace {

class ImportarProdutoXmlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dbName = ts::newProductDbPg();
        db = ts::pg(dbName);
        pasta = dir.path() + "/notas/";
    }
    // Both progress arguments are noProgress(), so the run reports nothing on the way. The
    // returned ResumoXml carries the counts the tests check, notas and semNota.
    ResumoXml importar() { return importarSaidaXml(db, cmp.NotasFiscais(), pasta, noProgress(), noProgress()); }
    bool tabelaExiste()
    {
        // Asks information_schema instead of querying saida_xml directly, so the empty-folder case
        // can show the table was never created without failing on a missing table.
        return ts::scalar(db, "SELECT COUNT(*) FROM information_schema.tables WHERE table_name = 'saida_xml'").toInt() == 1;
    }

    QTemporaryDir dir;
    QString pasta;
    QString dbName;
    QSqlDatabase db;
    TComponenteNFe cmp;
};

} // namespace

TEST_F(ImportarProdutoXmlTest, OneRowPerItemUnderTheNotesKeyAndARerunReplacesThem)
{
    // With no XML in the folder the run reads no note, and as the next check shows it does not
    // even create saida_xml.
    EXPECT_EQ(importar().notas, 0);
    EXPECT_FALSE(tabelaExiste()) << "no XML file: no table";

    Nota nfe;
    nfe.destDoc = "11222333000181";
    Item a;
    a.cProd = "ABC123456789012345";
    a.vDesc = "1.10";
    a.vOutro = "0.40";
    Item b;
    b.cProd = "9";
    nfe.itens = {a, b};
    // The NF-e has two items: an 18-character code carrying a discount and other charges, and the
    // one-character code 9. Together they exercise truncation and padding of codigo.
    escrever(pasta, nfe.chave() + "-nfe.xml", nfe.xml());
    // Two bare NFC-e: each keeps its own rows.
    QStringList chavesBare;
    // Numbers 20 and 21 give two distinct keys. They are collected in chavesBare in that order for
    // the checks on rows 2 and 3.
    for (int n : {20, 21}) {
        Nota nfce;
        nfce.modelo = 65;
        nfce.nNF = n;
        nfce.protocolo = false;
        chavesBare << nfce.chave();
        escrever(pasta, nfce.chave() + "-nfe.xml", nfce.xml());
    }
    // An event file holds no note, so it lands in semNota. The NF-e it cancels still keeps its
    // rows in saida_xml, as row 0 shows.
    escrever(pasta, "evento.xml", eventoCancelamento(nfe.chave()));

    const ResumoXml r = importar();
    EXPECT_EQ(r.notas, 3);
    EXPECT_EQ(r.semNota.size(), 1);
    // The second run over the same folder must replace rather than add rows. The count below stays
    // at four: the NF-e's two items plus one item per NFC-e.
    importar();

    const auto linhas = ts::rows(db, "SELECT modelo, trim(cnpj_destinatario), trim(razao_destinatario), trim(numero), "
                                     "trim(serie), data, trim(chave_nfe), trim(nome_produto), trim(codigo), cst, "
                                     "trim(ncm), total::text, desconto::text, acrescimo::text, base_calc_icms::text, "
                                     "valor_icms::text, cstpiscofinssaida, base_calc_pis::text, valor_pis::text, "
                                     "valor_cofins::text, valor_nfe::text FROM saida_xml ORDER BY chave_nfe, id");
    // Ordering by key and then id puts the NF-e's two items first, in item order, followed by the
    // NFC-e rows in the order of chavesBare.
    ASSERT_EQ(linhas.size(), 4);
    const QVariantList &x = linhas[0];
    EXPECT_EQ(x[0].toString(), "55");
    EXPECT_EQ(x[1].toString(), "11222333000181");
    EXPECT_EQ(x[2].toString(), "Padaria Boa Vista Ltda");
    EXPECT_EQ(x[3].toString(), "1");
    EXPECT_EQ(x[4].toString(), "1");
    EXPECT_EQ(x[5].toDate(), QDate(2024, 3, 10));
    EXPECT_EQ(x[6].toString(), nfe.chave());
    EXPECT_EQ(x[7].toString(), "CAFÉ TORRADO 500G");
    EXPECT_EQ(x[8].toString(), "ABC1234567890") << "the first 13 characters";
    EXPECT_EQ(x[9].toString(), "000");
    EXPECT_EQ(x[10].toString(), "09012100");
    EXPECT_EQ(x[11].toString(), "37.800");
    // desconto and acrescimo come from the item's vDesc 1.10 and vOutro 0.40, stored with three
    // decimals.
    EXPECT_EQ(x[12].toString(), "1.100");
    EXPECT_EQ(x[13].toString(), "0.400");
    EXPECT_EQ(x[14].toString(), "37.800");
    EXPECT_EQ(x[15].toString(), "6.800");
    EXPECT_EQ(x[16].toString(), "99");
    EXPECT_EQ(x[17].toString(), "0.000");
    EXPECT_EQ(x[18].toString(), "0.250");
    EXPECT_EQ(x[19].toString(), "1.140");
    EXPECT_EQ(x[20].toString(), "37.800");
    // Short codes are left-padded with zeros to 13 characters, so 9 becomes 0000000000009.
    EXPECT_EQ(linhas[1][8].toString(), "0000000000009");
    EXPECT_EQ(linhas[2][0].toString(), "65");
    EXPECT_EQ(linhas[2][6].toString(), chavesBare[0]) << "a note without protocol is kept under its Id";
    EXPECT_EQ(linhas[3][6].toString(), chavesBare[1]);
}

TEST_F(ImportarProdutoXmlTest, ANoteThatFailsKeepsItsEarlierRows)
{
    Nota nfe;
    nfe.destDoc = "11222333000181";
    nfe.itens = {Item(), Item()};
    // The path is kept because the error text must begin with it, written with native separators
    // and followed by ": ".
    const QString caminho = escrever(pasta, nfe.chave() + ".xml", nfe.xml());
    importar();
    ASSERT_EQ(ts::count(db, "saida_xml"), 2);

    // Re-issued with a recipient name longer than the column: the note's delete is undone.
    nfe.destNome = QString(61, QLatin1Char('X'));
    // The note now has three items, so any row left over from the failed attempt would change the
    // result below.
    nfe.itens = {Item(), Item(), Item()};
    escrever(pasta, nfe.chave() + ".xml", nfe.xml());
    try {
        importar();
        FAIL() << "a name longer than 60 characters must stop the run";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().startsWith(QDir::toNativeSeparators(caminho) + ": ")) << e.text().toStdString();
    }
    // Both original rows remain with the old name. Deleting the note's earlier rows and writing
    // the new ones are therefore one unit that the failure undoes.
    EXPECT_EQ(ts::rows(db, "SELECT trim(razao_destinatario) FROM saida_xml"),
              (QList<QVariantList>{{"Padaria Boa Vista Ltda"}, {"Padaria Boa Vista Ltda"}}));
}

TEST_F(ImportarProdutoXmlTest, ANoteThatFailsKeepsTheNotesBeforeItAndNoneOfItsOwnRows)
{
    const Nota boa = notaCafeEAcucar("11222333000181");
    escrever(pasta, boa.chave() + ".xml", boa.xml());

    Nota ruim;
    ruim.nNF = 2;
    ruim.destDoc = "52998224725";
    ruim.destNome = "Maria das Graças Silva";
    Item leite;
    leite.cProd = "3003";
    Item pao;
    pao.cProd = "3004";
    ruim.itens = {leite, pao};
    // Each labelled change breaks ruim in a different place: one in the note's header, one in its
    // second item after the first item's row. The check, given the label, expects only boa's two
    // items, note number 1, in id order.
    importarNotasEstragadas(
        pasta, ruim,
        {{"recipient name longer than its column", [](Nota &n) { n.destNome = kNomeLongo; }},
         {"second item's NCM longer than its column (after the first item's row)",
          [](Nota &n) { n.itens[1].NCM = "09012100123"; }}},
        [&] { importar(); },
        [&](const char *what) {
            EXPECT_EQ(ts::rows(db, "SELECT trim(numero), trim(codigo) FROM saida_xml ORDER BY id"),
                      (QList<QVariantList>{{"1", "0000000001001"}, {"1", "0000000002002"}}))
                << what;
        });
}

TEST_F(ImportarProdutoXmlTest, WindowRunsSilentlyWhenEveryFileHoldsANote)
{
    ts::qtApp();
    ts::useTestSettings();
    MessageRecorder rec;
    Nota nfe;
    escrever(pasta, nfe.chave() + ".xml", nfe.xml());

    TfrmImportarProdutoXML w;
    EXPECT_EQ(w.windowTitle(), "Importar Produto XML");
    w.findChild<QLineEdit *>("edtDirXml")->setText(QDir::toNativeSeparators(pasta));
    // Clicking Começar before connecting must not touch the database, so the table still does not
    // exist afterwards.
    w.findChild<QPushButton *>("btnComecar")->click();
    EXPECT_FALSE(tabelaExiste()) << "not connected";
    w.findChild<QLineEdit *>("edtBancoNorvadeck")->setText(dbName);
    // btn4 connects to the database named in edtBancoNorvadeck. lbl10 reading Conectado shows it
    // worked; otherwise rec.last() holds the message explaining why.
    w.findChild<QPushButton *>("btn4")->click();
    ASSERT_EQ(w.findChild<QLabel *>("lbl10")->text(), "Conectado") << rec.last().toStdString();
    w.findChild<QPushButton *>("btnComecar")->click();
    // Every file holds a note, so the run has nothing to report and shows no message. The single
    // default note yields one row.
    EXPECT_TRUE(rec.messages.isEmpty()) << rec.last().toStdString();
    EXPECT_EQ(ts::count(db, "saida_xml"), 1);
}
