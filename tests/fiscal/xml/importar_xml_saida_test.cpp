/*
 * Tests importarXmlSaida, which turns each note XML in a folder into a sale in SAIDA. It writes
 * the items to SAIDA_PRODUTO and the payments to TP_FINALIZACAO, registering in PESSOA and
 * PRODUTOS the customer and products the note needs. The fixture creates a fresh product database
 * holding three payment forms, two of them of kind 1, and importar() passes a fixed CNPJ that
 * shows up in AUT_XML_1. PastaDeVendas builds a shared folder of two NF-e, one NFC-e and two event
 * files. The tests cover the stored values, reruns that add nothing, failing notes that leave no
 * trace, and the window that drives the same import.
 */
#include "NotaXmlTestUtil.h"
#include "QtApp.h"
#include "TestSettings.h"
#include "TestSupport.h"
#include "core/ui/Messages.h"
#include "core/ui/WidgetProgress.h"
#include "fiscal/Configuracao.h"
#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/xml/ImportarXmlSaidaJob.h"
#include "fiscal/xml/UfrmImportarXmlSaida.h"
#include "tests/fiscal/SpedTestUtil.h"

#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>

using namespace notatest;

namespace {

// Recipient CNPJ shared by the folder's NF-e and the failure tests, looked up through idPessoa.
const QString kCliente = QStringLiteral("11222333000181");

class ImportarXmlSaidaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dbName = ts::newProductDbPg();
        db = ts::pg(dbName);
        pasta = dir.path() + "/notas/";
        // The payment check expects kind 1 to map to DINHEIRO with id 1, not the later DINHEIRO 2,
        // and kind 3 to CARTAO CREDITO with id 2. It therefore relies on this insertion order.
        ts::exec(db, "INSERT INTO FORMA_PAGAMENTO (NOME, TIPO, ELIMINADO) VALUES ('DINHEIRO', 1, 'N'), "
                     "('CARTAO CREDITO', 3, 'N'), ('DINHEIRO 2', 1, 'N')");
    }
    ResumoXml importar()
    {
        // The fourth argument ends up in AUT_XML_1 of every sale, as the first test reads back.
        return importarXmlSaida(db, cmp.NotasFiscais(), pasta, QStringLiteral("99888777000166"), noProgress(), noProgress());
    }
    qint64 idPessoa(const QString &cnpj) { return ts::scalar(db, "SELECT ID FROM PESSOA WHERE CNPJ = ?", {cnpj}).toLongLong(); }

    QTemporaryDir dir;
    QString pasta;
    QString dbName;
    QSqlDatabase db;
    TComponenteNFe cmp;
};

// Notes of one folder: two NF-e of the same new customer (the first cancelled by a file
// named after its key), an NFC-e without recipient, and an event file without "canc" in
// its name.
struct PastaDeVendas
{
    Nota primeira, segunda, nfce;

    explicit PastaDeVendas(const QString &pasta)
    {
        primeira.nNF = 10;
        primeira.destDoc = kCliente;
        Item a;
        a.cProd = "ABC123456789012345";
        a.vDesc = "1.10";
        a.vOutro = "0.40";
        Item b;
        b.cProd = "42";
        b.qCom = "0.3450";
        b.vUnCom = "15.99";
        b.vProd = "5.52";
        primeira.itens = {a, b};
        // Three payment kinds, one of them 99. Kind 99 has no FORMA_PAGAMENTO row and is left out
        // of TP_FINALIZACAO.
        primeira.pag = {{"01", "40.00"}, {"99", "3.32"}, {"03", "0.98"}};
        primeira.vTroco = "2.50";
        primeira.vNF = "43.32";
        escrever(pasta, primeira.chave() + "-nfe.xml", primeira.xml());
        // The file named after the key with -canc cancels primeira. The test shows this works even
        // though the file may be read before the note itself.
        escrever(pasta, primeira.chave() + "-canc.xml", eventoCancelamento(primeira.chave()));

        // segunda copies primeira, items included, but gets a new number, a single payment and no
        // change. It is therefore not cancelled and has TROCO 0.
        segunda = primeira;
        segunda.nNF = 11;
        segunda.pag = {{"01", "43.32"}};
        segunda.vTroco.clear();
        escrever(pasta, segunda.chave() + "-nfe.xml", segunda.xml());

        nfce.modelo = 65;
        nfce.crt = 1;
        nfce.nNF = 12;
        nfce.protocolo = false;
        // Emitted one second before midnight, to check that HORA keeps 23:59:59.
        nfce.dhEmi = "2024-03-11T23:59:59-03:00";
        escrever(pasta, nfce.chave() + "-nfe.xml", nfce.xml());

        // This event names segunda's key, yet segunda stays uncancelled. The file is only counted
        // among the files without a note, because its name lacks -canc.
        escrever(pasta, "110111" + segunda.chave() + "-procEventoNFe.xml", eventoCancelamento(segunda.chave()));
    }
};

} // namespace

TEST_F(ImportarXmlSaidaTest, WritesEachNewNoteAsASaleWithItemsAndPaymentsOnce)
{
    // Keeps the Brazilian locale in force for the whole test, so the import runs under it.
    spedtest::BrazilianLocale brazil;
    const PastaDeVendas p(pasta);
    const ResumoXml r = importar();
    // Three notes are read. The one file without a note is the -procEventoNFe event, and nothing
    // fails.
    EXPECT_EQ(r.notas, 3);
    ASSERT_EQ(r.semNota.size(), 1);
    EXPECT_TRUE(r.semNota[0].endsWith("-procEventoNFe.xml"));
    EXPECT_TRUE(r.falhas.isEmpty());

    // The customer is registered once; no person for the note without recipient.
    EXPECT_EQ(ts::count(db, "PESSOA"), 1);
    const qint64 cliente = idPessoa(kCliente);

    // Ordering by NUMERO puts primeira (10), segunda (11) and the NFC-e (12) at indexes 0, 1 and
    // 2.
    const auto vendas = ts::rows(db, "SELECT NUMERO, SERIE, TOTAL::text, CANCELADO, DATA, HORA, ID_PESSOA, TROCO::text, "
                                     "DESCONTO::text, ACRESCIMO::text, FINALIZADA, TERMINAL, USUARIO, TIPO_SAIDA, VD, "
                                     "VERSAO_SISTEMA, AUT_XML_1, AUT_XML_2, CNPJ_EMITENTE, IE_EMITENTE, RAZAO_EMITENTE, "
                                     "FANTASIA_EMITENTE, FONE_EMITENTE, CEP_EMITENTE, COD_CIDADE_EMITENTE, CIDADE_EMITENTE, "
                                     "UF_EMITENTE, CRT_EMITENTE, CHAVE_NFE, PROTOCOLO, RECIBO, XML_ARQ, ID "
                                     "FROM SAIDA ORDER BY NUMERO");
    ASSERT_EQ(vendas.size(), 3);
    const QVariantList &v = vendas[0];
    EXPECT_EQ(v[0].toInt(), 10);
    EXPECT_EQ(v[1].toString(), "1");
    EXPECT_EQ(v[2].toString(), "43.3200");
    EXPECT_EQ(v[3].toString(), "S") << "the cancellation read before its note is applied after it";
    EXPECT_EQ(v[4].toDate(), QDate(2024, 3, 10));
    EXPECT_EQ(v[5].toDateTime().time(), QTime(15, 0));
    EXPECT_EQ(v[6].toLongLong(), cliente);
    // The change is stored negated: vTroco 2.50 becomes TROCO -2.5000.
    EXPECT_EQ(v[7].toString(), "-2.5000");
    EXPECT_EQ(v[8].toString(), "1.1000");
    EXPECT_EQ(v[9].toString(), "0.4000");
    EXPECT_EQ(v[10].toString(), "S");
    EXPECT_EQ(v[11].toString(), "IMPORTACAO");
    EXPECT_EQ(v[12].toString(), "IMPORTACAO");
    EXPECT_EQ(v[13].toString(), "NFE");
    EXPECT_EQ(v[14].toString(), "N");
    EXPECT_EQ(v[15].toString(), "LOJA 2.1");
    EXPECT_EQ(v[16].toString(), "99888777000166");
    // Only AUT_XML_1 receives the CNPJ passed to the run; AUT_XML_2 stays NULL.
    EXPECT_TRUE(v[17].isNull());
    EXPECT_EQ(v[18].toString(), "12345678000195");
    EXPECT_EQ(v[19].toString(), "111222333444");
    EXPECT_EQ(v[20].toString(), "Mercado Sol Nascente");
    EXPECT_EQ(v[21].toString(), "Sol Nascente");
    EXPECT_EQ(v[22].toString(), "");
    EXPECT_EQ(v[23].toString(), "1001000");
    EXPECT_EQ(v[24].toString(), "3550308");
    EXPECT_EQ(v[25].toString(), "São Paulo");
    EXPECT_EQ(v[26].toString(), "SP");
    EXPECT_EQ(v[27].toInt(), 3);
    EXPECT_EQ(v[28].toString(), p.primeira.chave());
    // PROTOCOLO holds the note's protocol. The NFC-e written without one gets an empty text rather
    // than NULL (index 29 below).
    EXPECT_EQ(v[29].toString(), "135240000000010");
    EXPECT_EQ(v[30].toString(), "SINCRONO");
    const QString xml = v[31].toString();
    EXPECT_TRUE(xml.startsWith(R"(<?xml version="1.0" encoding="UTF-8"?>)"));
    EXPECT_TRUE(xml.contains("São Paulo") && xml.endsWith("</nfeProc>")) << "the whole note";

    EXPECT_EQ(vendas[1][6].toLongLong(), cliente) << "a known customer links to its row";
    EXPECT_EQ(vendas[1][3].toString(), "N");
    EXPECT_EQ(vendas[1][7].toString(), "0.0000");
    // ID_PESSOA is 0 rather than NULL for a note with no recipient document, and no PESSOA row is
    // made for it.
    EXPECT_EQ(vendas[2][6].toLongLong(), 0) << "no recipient document";
    EXPECT_EQ(vendas[2][13].toString(), "NFCE");
    EXPECT_EQ(vendas[2][5].toDateTime().time(), QTime(23, 59, 59));
    EXPECT_EQ(vendas[2][29].toString(), "");

    // The first sale's id selects its items and payments below.
    const qint64 idVenda = v[32].toLongLong();
    const auto itens = ts::rows(db, "SELECT sp.ID_PRODUTO, p.CODIGO, sp.CODIGO, sp.NOME_PRODUTO, sp.NCM, sp.CFOP, "
                                    "sp.UNIDADE, sp.QTD::text, sp.PRECO::text, sp.TOTAL::text, sp.CST, sp.CSOSN, "
                                    "sp.VALOR_ICMS::text, sp.VALOR_PIS::text, sp.VALOR_COFINS::text, "
                                    "sp.CSTPISCOFINSSAIDA, sp.VALOR_DESCONTO::text, sp.OUTROS::text "
                                    "FROM SAIDA_PRODUTO sp JOIN PRODUTOS p ON p.ID = sp.ID_PRODUTO "
                                    "WHERE sp.ID_SAIDA = ? ORDER BY sp.ID",
                                {idVenda});
    // The inner join to PRODUTOS also proves that each item points at an existing product.
    ASSERT_EQ(itens.size(), 2);
    EXPECT_EQ(itens[0][1].toString(), "ABC123456789012345") << "the product keeps the whole code";
    EXPECT_EQ(itens[0][2].toString(), "ABC1234567890") << "the item its first 13 characters";
    EXPECT_EQ(itens[0][3].toString(), "CAFÉ TORRADO 500G");
    EXPECT_EQ(itens[0][7].toString(), "2.0000");
    EXPECT_EQ(itens[0][8].toString(), "18.9000");
    EXPECT_EQ(itens[0][10].toString(), "000");
    EXPECT_EQ(itens[0][11].toString(), "000");
    EXPECT_EQ(itens[0][12].toString(), "18.0000");
    EXPECT_EQ(itens[0][13].toString(), "0.1234");
    EXPECT_EQ(itens[0][14].toString(), "0.5678");
    EXPECT_EQ(itens[0][15].toString(), "99");
    EXPECT_EQ(itens[0][16].toString(), "1.1000");
    EXPECT_EQ(itens[0][17].toString(), "0.4000");
    // The short code 42 is padded with zeros to 13 characters in SAIDA_PRODUTO.CODIGO.
    EXPECT_EQ(itens[1][2].toString(), "0000000000042");
    // The fractional quantity 0.3450 and the price 15.99 are kept at four decimals.
    EXPECT_EQ(itens[1][7].toString(), "0.3450");
    EXPECT_EQ(itens[1][8].toString(), "15.9900");
    EXPECT_EQ(ts::count(db, "PRODUTOS"), 3) << "one product per code over the three notes";

    // Kind 99 has no FORMA_PAGAMENTO row; kind 1 takes its first row.
    EXPECT_EQ(ts::rows(db, "SELECT TIPO, VALOR::text, TIPO_NOME, ID_FORMA_PAGAMENTO, CANCELADO, DATA, HORA "
                           "FROM TP_FINALIZACAO WHERE ID_SAIDA = ? ORDER BY ID",
                       {idVenda}),
              (QList<QVariantList>{{1, "40.0000", "DINHEIRO", 1, "N", QDate(2024, 3, 10), QTime(15, 0)},
                                   {3, "0.9800", "CARTAO CREDITO", 2, "N", QDate(2024, 3, 10), QTime(15, 0)}}));

    // A second run writes nothing new.
    importar();
    // Five items are the two of each NF-e plus the NFC-e's one. The rerun leaves every count
    // unchanged, so notes already imported are not written twice.
    EXPECT_EQ(ts::count(db, "SAIDA"), 3);
    EXPECT_EQ(ts::count(db, "SAIDA_PRODUTO"), 5);
    EXPECT_EQ(ts::count(db, "TP_FINALIZACAO"), 4);
    EXPECT_EQ(ts::count(db, "PESSOA"), 1);
}

TEST_F(ImportarXmlSaidaTest, AFailingNoteLeavesNoSaleNorItsRegistrationsAndALaterRunImportsIt)
{
    // The customer exists beforehand, so boa links to that row without registering anyone.
    ts::exec(db, "INSERT INTO PESSOA (CNPJ, NOME) VALUES (?, 'JA CADASTRADO')", {kCliente});
    Nota boa;
    boa.nNF = 1;
    boa.destDoc = kCliente;
    escrever(pasta, boa.chave() + ".xml", boa.xml());
    Nota ruim;
    ruim.nNF = 2;
    ruim.destDoc = "52998224725";
    Item novo;
    novo.cProd = "777";
    Item longo;
    longo.cProd = "778";
    longo.NCM = "123456789012345"; // too long for the columns
    ruim.itens = {novo, longo};
    escrever(pasta, ruim.chave() + ".xml", ruim.xml());

    // The run throws at ruim. boa's sale stays, while ruim's new customer and its product 777
    // vanish with it, leaving PRODUTOS at one row.
    EXPECT_ANY_THROW(importar());
    EXPECT_EQ(ts::rows(db, "SELECT NUMERO, ID_PESSOA FROM SAIDA"), (QList<QVariantList>{{1, idPessoa(kCliente)}}));
    EXPECT_EQ(ts::count(db, "PESSOA"), 1) << "the failing note's customer is not left behind";
    EXPECT_EQ(ts::count(db, "PRODUTOS"), 1);

    // With the NCM fixed, the next run reports two notes. Only numbers 1 and 2 appear below, so
    // boa is not written again.
    ruim.itens[1].NCM = "22030000";
    escrever(pasta, ruim.chave() + ".xml", ruim.xml());
    EXPECT_EQ(importar().notas, 2);
    // The customer registered beforehand keeps a null TIPO_PESSOA (0 through COALESCE). The one
    // the import registers for the 11-digit document gets 1.
    EXPECT_EQ(ts::rows(db, "SELECT s.NUMERO, p.CNPJ, COALESCE(p.TIPO_PESSOA, 0) FROM SAIDA s JOIN PESSOA p ON p.ID = s.ID_PESSOA "
                           "ORDER BY s.NUMERO"),
              (QList<QVariantList>{{1, kCliente, 0}, {2, "52998224725", 1}}));
    // Three items in all: boa's one and ruim's two.
    EXPECT_EQ(ts::count(db, "SAIDA_PRODUTO"), 3);
}

TEST_F(ImportarXmlSaidaTest, ANoteThatFailsLateKeepsTheSalesBeforeItAndNoneOfItsOwnRows)
{
    Nota boa = notaCafeEAcucar(kCliente);
    boa.pag = {{"01", "50.00"}, {"03", "25.60"}};
    boa.vNF = "75.60";
    escrever(pasta, boa.chave() + ".xml", boa.xml());

    // A later sale to a new customer of products already registered: its items and
    // payments are read back only at the end of the run.
    Nota ruim = boa;
    ruim.nNF = 2;
    ruim.dhEmi = "2024-03-12T09:30:00-03:00";
    ruim.destDoc = "52998224725";
    // After the swap, the change to itens[1] hits an item that is sent after the first item of
    // ruim.
    std::swap(ruim.itens[0], ruim.itens[1]);
    ruim.pag = {{"01", "75.60"}};
    // The first way fails while the good note is still in the run's open batch.
    importarNotasEstragadas(
        pasta, ruim,
        {{"second item with a unit longer than its column", [](Nota &n) { n.itens[1].uCom = "PACOTE1"; }},
         {"recipient name longer than its column", [](Nota &n) { n.destNome = kNomeLongo; }}},
        [&] { importar(); },
        [&](const char *what) {
            EXPECT_EQ(ts::rows(db, "SELECT s.NUMERO, p.CNPJ, s.TOTAL::text FROM SAIDA s JOIN PESSOA p ON p.ID = s.ID_PESSOA"),
                      (QList<QVariantList>{{1, kCliente, "75.6000"}}))
                << what;
            EXPECT_EQ(ts::count(db, "PESSOA"), 1) << what << ": the failing note's customer is not left behind";
            EXPECT_EQ(ts::rows(db, "SELECT CODIGO FROM SAIDA_PRODUTO ORDER BY ID"),
                      (QList<QVariantList>{{"0000000001001"}, {"0000000002002"}}))
                << what;
            EXPECT_EQ(ts::rows(db, "SELECT VALOR::text FROM TP_FINALIZACAO ORDER BY ID"),
                      (QList<QVariantList>{{"50.0000"}, {"25.6000"}}))
                << what;
            // ruim only reuses boa's products, so PRODUTOS staying at 2 shows the failure added no
            // product either.
            EXPECT_EQ(ts::count(db, "PRODUTOS"), 2) << what;
        });
}

TEST_F(ImportarXmlSaidaTest, WindowShowsTheFileBeingReadAndListsFilesWithoutANote)
{
    ts::qtApp();
    ts::useTestSettings();
    MessageRecorder rec;
    const PastaDeVendas p(pasta);

    TfrmImportarXmlSaida w;
    EXPECT_EQ(w.windowTitle(), "Importar XML vs Saida");
    auto *lbl1 = w.findChild<QLabel *>("lbl1");
    ASSERT_TRUE(lbl1);
    EXPECT_EQ(lbl1->text(), "Progresso XML");
    w.findChild<QLineEdit *>("edtDirXml")->setText(QDir::toNativeSeparators(pasta));
    w.findChild<QLineEdit *>("edtBancoNorvadeck")->setText(dbName);
    w.findChild<QPushButton *>("btn4")->click();
    ASSERT_EQ(w.findChild<QLabel *>("lbl10")->text(), "Conectado") << rec.last().toStdString();
    w.findChild<QPushButton *>("btnComecar")->click();
    // Exactly one message is shown: the list of files without a note, which here is the single
    // event file.
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_TRUE(rec.last().startsWith("Arquivos sem NF-e ignorados (1):")) << rec.last().toStdString();
    EXPECT_EQ(lbl1->text(), "Progresso XML - " + p.nfce.chave()) << "the last file read";
    // The window's run uses cnpjEmpresaPadrao() as the authorised CNPJ. Under the test settings it
    // is the fixed value checked next.
    EXPECT_EQ(ts::scalar(db, "SELECT AUT_XML_1 FROM SAIDA LIMIT 1").toString(), cnpjEmpresaPadrao());
    EXPECT_EQ(cnpjEmpresaPadrao(), "24681357000140");
}
