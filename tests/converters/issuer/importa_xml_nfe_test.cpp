// The free NF-e issuer's registration exports into a product database on Firebird
// (embedded engine, and the Firebird server a shop uses), with export files written by
// the test; and the window offscreen.
#include "OnLabelText.h"
#include "QtApp.h"
#include "TestSettings.h"
#include "TestSupport.h"
#include "Watchdog.h"
#include "converters/issuer/ImportarXmlNfeJob.h"
#include "converters/issuer/UfrmImportarXmlNfe.h"
#include "core/ui/Messages.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Counter shared by every test in the process, so each folder name is new within one run.
int g_pasta = 0;

QString novaPasta()
{
    // Pre-increment, so the first folder is "exportacoes1".
    const QString p = QDir(ts::tempDir()).filePath(QStringLiteral("exportacoes%1").arg(++g_pasta));
    QDir().mkpath(p);
    return p;
}

// ASSERT_TRUE in a helper returns only from the helper, not from the test. The file is closed when
// f goes out of scope, so its bytes are on disk before the import reads them.
void escrever(const QString &pasta, const QString &nome, const QByteArray &xml)
{
    QFile f(QDir(pasta).filePath(nome));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(xml);
}

// documento is pasted in raw, so callers pass the whole <CPF> or <CNPJ> element. nome must already
// be escaped, as in "Loja &amp; Cia".
QByteArray cliente(const QByteArray &documento, const QByteArray &nome)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sistema><dest>" + documento + "<xNome>" + nome
           + "</xNome><enderDest><xLgr>Rua A</xLgr><nro>10</nro><xBairro>Centro</xBairro><cMun>3550308</cMun>"
             "<xMun>São Paulo</xMun><UF>SP</UF><CEP>01001000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais></enderDest>"
             "<IE>ISENTO</IE><email>a@b.com</email></dest></sistema>";
}

// icms goes after </prod> inside det and may be empty, which gives a product with no ICMS group.
QByteArray produto(const QByteArray &prod, const QByteArray &icms)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sistema><det nItem=\"1\"><prod>" + prod + "</prod>" + icms
           + "</det></sistema>";
}

// Lists files only, sorted by name, so the "Processado" folder never appears in the result.
QStringList arquivos(const QString &pasta)
{
    return QDir(pasta).entryList(QDir::Files, QDir::Name);
}

} // namespace

TEST(ImportaXmlNfe, ImportsCustomersAndProductsAndMovesTheirFiles)
{
    const QString banco = ts::newProductDbFirebird();
    QSqlDatabase db = ts::firebird(banco);
    const QString pasta = novaPasta();
    // Only CLIENTE0001, 0003 and 0004 become persons. The lower-case cliente0002 is left in the
    // folder, and so is leiame.txt even though its text reads "CLIENTE".
    escrever(pasta, QStringLiteral("CLIENTE0001.xml"), cliente("<CPF>12345678909</CPF>", "Zé da Silva"));
    escrever(pasta, QStringLiteral("CLIENTE0003.xml"), cliente("<CNPJ>11222333000181</CNPJ>", "Loja &amp; Cia"));
    escrever(pasta, QStringLiteral("CLIENTE0004.xml"), "<sistema><dest><xNome>Sem Documento</xNome></dest></sistema>");
    escrever(pasta, QStringLiteral("cliente0002.xml"), cliente("<CPF>99999999999</CPF>", "Minúsculo"));
    // Worked values for this product. The code "789" is padded to 13 digits. The two leading
    // spaces are dropped and the 60 N cut to 45. The price 12.349 becomes 12.34, cut rather than
    // rounded. The 9-digit NCM keeps its first 8, and origin 0 with CST 60 gives "060".
    escrever(pasta, QStringLiteral("PRODUTO0001.xml"),
             produto("<cProd>789</cProd><xProd>  " + QByteArray("N").repeated(60) + "</xProd><vUnCom>12.349</vUnCom>"
                                                                                    "<NCM>220210001</NCM>",
                     "<imposto><ICMS><orig>0</orig><CST>60</CST><pICMS>18.00</pICMS></ICMS></imposto>"));
    // No decimal point still gives 15.0. The unit "UNID" keeps its first two characters, and a
    // three-digit CST "500" is stored as it is, with no origin digit in front.
    escrever(pasta, QStringLiteral("PRODUTO0002.xml"),
             produto("<cProd>ABC</cProd><xProd>Pão</xProd><vUnCom>15</vUnCom><uCom>UNID</uCom>",
                     "<imposto><ICMS><orig>1</orig><CST>500</CST></ICMS></imposto>"));
    // An unreadable price gives 0.0, and a product with no ICMS group gets CST "000" and rate 0.
    escrever(pasta, QStringLiteral("PRODUTO0003.xml"), produto("<cProd>1</cProd><xProd>Sem ICMS</xProd><vUnCom>abc</vUnCom>", ""));
    // Origin 1 in front of the two-digit CST 20 gives "120".
    escrever(pasta, QStringLiteral("PRODUTO0004.xml"),
             produto("<cProd>2</cProd><xProd>Origem</xProd>", "<imposto><ICMS><orig>1</orig><CST>20</CST></ICMS></imposto>"));
    escrever(pasta, QStringLiteral("leiame.txt"), "CLIENTE");

    ImportaXmlNfe::importar(pasta, db, noProgress());

    // A second embedded connection reads what the import wrote through db.
    QSqlDatabase chk = ts::firebird(banco);
    const auto pessoas = ts::rows(chk, QStringLiteral("SELECT CNPJ, TIPO_PESSOA, NOME, LOGRADOURO, NUMERO, BAIRRO, COD_MUNICIPIO, CIDADE, UF, CEP, "
                                                      "COD_PAIS, PAIS, INSCRICAO_ESTADUAL, EMAIL, CANCELADO, F, T, C FROM PESSOA ORDER BY ID"));
    // Three persons, in the order their files were read.
    ASSERT_EQ(pessoas.size(), 3);
    EXPECT_EQ(pessoas[0][0].toString(), QStringLiteral("12345678909"));
    // A CPF gives TIPO_PESSOA 1 and a CNPJ gives 2.
    EXPECT_EQ(pessoas[0][1].toInt(), 1);
    EXPECT_EQ(pessoas[0][2].toString(), QStringLiteral("Zé da Silva"));
    EXPECT_EQ(pessoas[0][7].toString(), QStringLiteral("São Paulo"));
    EXPECT_EQ(pessoas[0][12].toString(), QStringLiteral("ISENTO"));
    // CHAR(1) columns come back padded from this engine.
    EXPECT_EQ((QStringList{pessoas[0][14].toString().trimmed(), pessoas[0][15].toString().trimmed(),
                           pessoas[0][16].toString().trimmed(), pessoas[0][17].toString().trimmed()}),
              (QStringList{QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("S")}));
    EXPECT_EQ(pessoas[1][0].toString(), QStringLiteral("11222333000181"));
    EXPECT_EQ(pessoas[1][1].toInt(), 2);
    // The &amp; in the file comes back as a plain &.
    EXPECT_EQ(pessoas[1][2].toString(), QStringLiteral("Loja & Cia"));
    // An export without a document stores an empty string, not NULL, and still gets type 2.
    EXPECT_EQ(pessoas[2][0].toString(), QStringLiteral(""));
    EXPECT_FALSE(pessoas[2][0].isNull());
    EXPECT_EQ(pessoas[2][1].toInt(), 2);
    EXPECT_EQ(pessoas[2][3].toString(), QStringLiteral("")); // no enderDest: the fallbacks

    const auto produtos = ts::rows(chk, QStringLiteral("SELECT CODIGO, NOME, PRECO_VENDA, UNIDADE, NCM, ICMSSAIDA, CST, ID_GRUPO, ELIMINADO, "
                                                       "CSOSN, PRECO_COMPRA FROM PRODUTOS ORDER BY ID"));
    ASSERT_EQ(produtos.size(), 4);
    EXPECT_EQ(produtos[0][0].toString(), QStringLiteral("0000000000789"));
    EXPECT_EQ(produtos[0][1].toString(), QStringLiteral("N").repeated(45));
    // Worked from 12.349: the third decimal is dropped.
    EXPECT_DOUBLE_EQ(produtos[0][2].toDouble(), 12.34);
    EXPECT_EQ(produtos[0][3].toString(), QStringLiteral("UN"));
    EXPECT_EQ(produtos[0][4].toString(), QStringLiteral("22021000"));
    EXPECT_DOUBLE_EQ(produtos[0][5].toDouble(), 18.0);
    EXPECT_EQ(produtos[0][6].toString(), QStringLiteral("060"));
    EXPECT_EQ(produtos[0][7].toInt(), 0);
    EXPECT_EQ(produtos[0][8].toString().trimmed(), QStringLiteral("N"));
    EXPECT_EQ(produtos[1][1].toString(), QStringLiteral("Pão"));
    EXPECT_DOUBLE_EQ(produtos[1][2].toDouble(), 15.0);          // a value without a point is the number it holds
    EXPECT_EQ(produtos[1][3].toString(), QStringLiteral("UN")); // first two characters of UNID
    EXPECT_EQ(produtos[1][6].toString(), QStringLiteral("500"));
    EXPECT_DOUBLE_EQ(produtos[2][2].toDouble(), 0.0); // unreadable price
    EXPECT_EQ(produtos[2][6].toString(), QStringLiteral("000"));
    EXPECT_DOUBLE_EQ(produtos[2][5].toDouble(), 0.0);
    EXPECT_EQ(produtos[3][6].toString(), QStringLiteral("120"));

    // Every imported export moved; the lower-case one and the other file stay.
    EXPECT_EQ(arquivos(pasta), (QStringList{QStringLiteral("cliente0002.xml"), QStringLiteral("leiame.txt")}));
    // Seven files moved into "Processado": three customers and four products.
    EXPECT_EQ(arquivos(QDir(pasta).filePath(QStringLiteral("Processado"))).size(), 7);
}

TEST(ImportaXmlNfe, AnExportAlreadyProcessedIsMovedUnderAFreeName)
{
    const QString banco = ts::newProductDbFirebird();
    QSqlDatabase db = ts::firebird(banco);
    const QString pasta = novaPasta();
    // escrever does not create folders, so "Processado" is made first.
    QDir().mkpath(QDir(pasta).filePath(QStringLiteral("Processado")));
    // Both "CLIENTE0001.xml" and "CLIENTE0001 (2).xml" are taken, so the new export must land
    // under "(3)".
    escrever(QDir(pasta).filePath(QStringLiteral("Processado")), QStringLiteral("CLIENTE0001.xml"), "antigo");
    escrever(QDir(pasta).filePath(QStringLiteral("Processado")), QStringLiteral("CLIENTE0001 (2).xml"), "antigo");
    escrever(pasta, QStringLiteral("CLIENTE0001.xml"), cliente("<CPF>12345678909</CPF>", "Novo"));

    ImportaXmlNfe::importar(pasta, db, noProgress());
    // The imported export left the folder.
    EXPECT_TRUE(arquivos(pasta).isEmpty());
    EXPECT_EQ(arquivos(QDir(pasta).filePath(QStringLiteral("Processado"))),
              (QStringList{QStringLiteral("CLIENTE0001 (2).xml"), QStringLiteral("CLIENTE0001 (3).xml"), QStringLiteral("CLIENTE0001.xml")}));
    QFile antigo(QDir(pasta).filePath(QStringLiteral("Processado/CLIENTE0001.xml")));
    ASSERT_TRUE(antigo.open(QIODevice::ReadOnly));
    // The older file under the plain name still holds its own content.
    EXPECT_EQ(antigo.readAll(), QByteArray("antigo"));

    // A second run finds nothing to import again.
    ImportaXmlNfe::importar(pasta, db, noProgress());
    // One person after two runs, because the moved file is not read again.
    EXPECT_EQ(ts::count(ts::firebird(banco), QStringLiteral("PESSOA")), 1);
}

TEST(ImportaXmlNfe, ABadFileEndsTheRunAndStays)
{
    const QString banco = ts::newProductDbFirebird();
    QSqlDatabase db = ts::firebird(banco);
    // A file outside the exports folder. The external-entity case points at it, and the last check
    // makes sure its text never reached a name.
    const QString segredo = QDir(ts::tempDir()).filePath(QStringLiteral("segredo.txt"));
    {
        QFile f(segredo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("SEGREDO");
    }
    struct Case
    {
        const char *what;
        QByteArray xml;
        const char *expected;
    };
    // Each case corrupts CLIENTE0002 in a different way: an unclosed element, an entity that reads
    // a file, an entity expanded far past the size of an export, no dest element, and a root other
    // than sistema.
    const QList<Case> cases = {
        {"malformed", "<sistema><dest><xNome>A</dest></sistema>", "não é um XML válido"},
        {"external entity",
         "<?xml version=\"1.0\"?><!DOCTYPE sistema [<!ENTITY x SYSTEM \"file://" + segredo.toUtf8()
             + "\">]><sistema><dest><xNome>&x;</xNome></dest></sistema>",
         "Entidade externa"},
        // Each reference stays within the reader's limit for one entity; together they
        // would make a name of millions of characters.
        {"entity repeated past the size of an export",
         "<?xml version=\"1.0\"?><!DOCTYPE sistema [<!ENTITY a \"" + QByteArray(400, 'A')
             + "\"><!ENTITY b \"" + QByteArray("&a;").repeated(10) + "\">]><sistema><dest><xNome>"
             + QByteArray("&b;").repeated(1100) + "</xNome></dest></sistema>",
         "grande demais"},
        {"no dest", "<sistema><outro/></sistema>", "dest"},
        {"other root", "<nfeProc><dest/></nfeProc>", "sistema"},
    };
    // Each case gets a fresh folder with a good export on either side of the bad one.
    for (const Case &c : cases) {
        const QString pasta = novaPasta();
        escrever(pasta, QStringLiteral("CLIENTE0001.xml"), cliente("<CPF>1</CPF>", "Antes"));
        escrever(pasta, QStringLiteral("CLIENTE0002.xml"), c.xml);
        escrever(pasta, QStringLiteral("CLIENTE0003.xml"), cliente("<CPF>3</CPF>", "Depois"));
        const int antes = ts::count(db, QStringLiteral("PESSOA"));
        try {
            ImportaXmlNfe::importar(pasta, db, noProgress());
            // ADD_FAILURE rather than FAIL, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const ImportaXmlNfe::ArquivoInvalido &e) {
            const QString m = QString::fromUtf8(e.what());
            // The message must name the bad file as well as say what was wrong with it.
            EXPECT_TRUE(m.contains(QStringLiteral("CLIENTE0002.xml")) && m.contains(QString::fromUtf8(c.expected))) << c.what << ": " << m.toStdString();
        }
        // One more person: CLIENTE0001 went in, and CLIENTE0003 is never read because the run
        // stops at 0002.
        EXPECT_EQ(ts::count(db, QStringLiteral("PESSOA")), antes + 1) << c.what;
        // CLIENTE0001 was moved, while the bad file and the one after it stay in the folder.
        EXPECT_EQ(arquivos(pasta), (QStringList{QStringLiteral("CLIENTE0002.xml"), QStringLiteral("CLIENTE0003.xml")})) << c.what;
    }
    // Checked across every case at once: no stored name contains the outside file's text.
    EXPECT_EQ(ts::scalar(db, QStringLiteral("SELECT COUNT(*) FROM PESSOA WHERE NOME CONTAINING 'SEGREDO'")).toInt(), 0);
}

// Reads files with lerXml alone, with no database, to find where entity expansion is refused.
TEST(ImportaXmlNfe, EntitiesDeclaredInTheFileAreWeighedBeforeTheyAreExpanded)
{
    const QString pasta = novaPasta();
    struct Case
    {
        const char *what;
        QByteArray xml;
        QString nome; // empty: refused as too large
    };
    // One entity of 4,000 characters, used by the last four cases.
    const QByteArray grande = "<!ENTITY g \"" + QByteArray(4000, 'G') + "\">";
    const QList<Case> cases = {
        {"a few references to small entities",
         "<?xml version=\"1.0\"?><!DOCTYPE sistema [<!ENTITY loja \"Mercado Sol Nascente\">"
         "<!ENTITY filial \"&loja; &#8211; Filial &amp; Depósito\">]><sistema><dest><xNome>&filial; (&loja;)</xNome>"
         "</dest></sistema>",
         QStringLiteral("Mercado Sol Nascente – Filial & Depósito (Mercado Sol Nascente)")},
        {"a large entity used a hundred times",
         "<?xml version=\"1.0\"?><!DOCTYPE sistema [" + grande + "]><sistema><dest><xNome>"
             + QByteArray("&g;").repeated(100) + "</xNome></dest></sistema>",
         QString(100 * 4000, QLatin1Char('G'))},
        {"the same entity repeated in an attribute",
         "<?xml version=\"1.0\"?><!DOCTYPE sistema [" + grande + "]><sistema><dest obs=\""
             + QByteArray("&g;").repeated(1100) + "\"><xNome>A</xNome></dest></sistema>",
         QString()},
        {"the same entity repeated in a default attribute value",
         "<?xml version=\"1.0\"?><!DOCTYPE sistema [" + grande + "<!ATTLIST dest obs CDATA \""
             + QByteArray("&g;").repeated(1100) + "\">]><sistema><dest><xNome>A</xNome></dest></sistema>",
         QString()},
        {"an entity that only a character reference spells out",
         "<?xml version=\"1.0\"?><!DOCTYPE sistema [" + grande + "<!ENTITY h \"&#38;g;\">]><sistema><dest><xNome>"
             + QByteArray("&h;").repeated(1100) + "</xNome></dest></sistema>",
         QString()},
    };
    for (const Case &c : cases) {
        // The same file is overwritten for each case.
        escrever(pasta, QStringLiteral("CLIENTE0001.xml"), c.xml);
        const QString arquivo = QDir(pasta).filePath(QStringLiteral("CLIENTE0001.xml"));
        try {
            // raiz is the root element; filho finds a child element by name and texto holds its
            // text.
            const ImportaXmlNfe::No raiz = ImportaXmlNfe::lerXml(arquivo);
            const ImportaXmlNfe::No *dest = raiz.filho(QStringLiteral("dest"));
            ASSERT_TRUE(dest && dest->filho(QStringLiteral("xNome"))) << c.what;
            const QString &nome = dest->filho(QStringLiteral("xNome"))->texto;
            // The !c.nome.isEmpty() part makes it a failure to accept a case that should have been
            // refused.
            EXPECT_TRUE(!c.nome.isEmpty() && nome == c.nome)
                << c.what << ": read " << nome.size() << " characters: " << nome.left(80).toStdString();
        } catch (const ImportaXmlNfe::ArquivoInvalido &e) {
            const QString m = QString::fromUtf8(e.what());
            EXPECT_TRUE(c.nome.isEmpty()) << c.what << ": " << m.toStdString();
            // The refusal names the file in native separators and says it is too large.
            EXPECT_TRUE(m.contains(QDir::toNativeSeparators(arquivo)) && m.contains(QStringLiteral("grande demais")))
                << c.what << ": " << m.toStdString();
        }
    }
}

TEST(ImportaXmlNfeWindow, ChecksTheEditsConnectsAndRuns)
{
    ts::qtApp();
    ts::useTestSettings();
    const QString banco = ts::newProductDbFirebird();
    const QString pasta = novaPasta();
    escrever(pasta, QStringLiteral("PRODUTO0001.xml"), produto("<cProd>1</cProd><xProd>A</xProd><vUnCom>1.5</vUnCom>", ""));

    MessageRecorder rec;
    TfrmImportaXmlNfe w;
    // The title is compared as the window sets it.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Importar XML do Emisso Gratuíto"));
    auto *dirBanco = w.findChild<QLineEdit *>(QStringLiteral("edtDirBanco"));
    auto *senha = w.findChild<QLineEdit *>(QStringLiteral("edtSenhaOrigem"));
    auto *dirArquivos = w.findChild<QLineEdit *>(QStringLiteral("edtDirArquivos"));
    ASSERT_TRUE(dirBanco && senha && dirArquivos && w.findChild<QLineEdit *>(QStringLiteral("edtHostOrigem"))
                && w.findChild<QLineEdit *>(QStringLiteral("edtUsuarioOrigem")));
    EXPECT_TRUE(dirBanco->isReadOnly());
    EXPECT_EQ(senha->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lblConexaoOrigem"))->text(), QStringLiteral("Desconectado"));
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lblStatus"))->text(), QStringLiteral("Importação.."));

    // Not connected.
    w.findChild<QPushButton *>(QStringLiteral("btnIniciar"))->click();
    // Start is refused before anything else while the database edit is empty.
    EXPECT_EQ(rec.last(), QStringLiteral("Diretório do Banco Está em Branco!"));

    // The queued answer becomes the file the dialog returns.
    rec.fileAnswers = {banco};
    w.findChild<QPushButton *>(QStringLiteral("btnDirBancoOrigem"))->click();
    // The edit shows the path with native separators, so it is converted back before comparing.
    EXPECT_EQ(QDir::fromNativeSeparators(dirBanco->text()), banco);
    // Each edit must be filled, in order: database, host, user, password.
    auto *host = w.findChild<QLineEdit *>(QStringLiteral("edtHostOrigem"));
    host->setText(QStringLiteral(""));
    // A password of blanks counts as missing.
    senha->setText(QStringLiteral("  "));
    w.findChild<QPushButton *>(QStringLiteral("btnConectarOrigem"))->click();
    // Host is checked before password, so only the host message appears while both are wrong.
    EXPECT_EQ(rec.last(), QStringLiteral("Informar o Host do Banco de Dados!"));
    host->setText(QStringLiteral("localhost"));
    w.findChild<QPushButton *>(QStringLiteral("btnConectarOrigem"))->click();
    EXPECT_EQ(rec.last(), QStringLiteral("Informar a Senha do Banco de Dados!"));
    senha->setText(QStringLiteral("masterkey"));

    // The embedded engine has no host; a wrong file shows the prefixed error.
    w.findChild<QLineEdit *>(QStringLiteral("edtHostOrigem"))->setText(QStringLiteral("localhost"));
    // A database file that does not exist, so the connection fails.
    dirBanco->setText(banco + QStringLiteral(".nao"));
    // Cleared so that only this click's messages are counted.
    rec.messages.clear();
    w.findChild<QPushButton *>(QStringLiteral("btnConectarOrigem"))->click();
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_TRUE(rec.messages[0].startsWith(QStringLiteral("Erro ao Conectar na Base de Dados! - "))) << rec.messages[0].toStdString();
}

namespace {

// The window, offscreen, with its widgets by name.
struct Janela
{
    // The window under test; the helpers below find its widgets by object name.
    TfrmImportaXmlNfe w;
    QLineEdit *edit(const char *name) { return w.findChild<QLineEdit *>(QLatin1String(name)); }
    QString label(const char *name) { return w.findChild<QLabel *>(QLatin1String(name))->text(); }
    void click(const char *name) { w.findChild<QPushButton *>(QLatin1String(name))->click(); }
    // Chooses the database file and the folder through their "..." buttons.
    void escolher(MessageRecorder &rec, const QString &banco, const QString &pasta)
    {
        rec.fileAnswers = {banco};
        click("btnDirBancoOrigem");
        // The answer is a file path inside the folder, which need not exist, and the import then
        // reads from that folder.
        rec.fileAnswers = {QDir(pasta).filePath(QStringLiteral("qualquer.xml"))};
        click("btn1");
    }
};

} // namespace

// The path a shop takes: the product database on a Firebird server (host, port and a
// password it checks), a folder of exports with a malformed one and a name already taken
// in "Processado".
TEST(ImportaXmlNfeWindow, ImportsIntoADatabaseOnAFirebirdServer)
{
    ts::qtApp();
    // Points the window's settings at the Firebird server's port instead of the embedded engine.
    ts::useTestSettings(ts::fbServerPort());
    const QString banco = ts::newProductDbFirebird();
    const QString pasta = novaPasta();
    const QString processado = QDir(pasta).filePath(QStringLiteral("Processado"));
    QDir().mkpath(processado);
    // A file already under the name CLIENTE0003.xml in "Processado", so the import must choose
    // another name.
    escrever(processado, QStringLiteral("CLIENTE0003.xml"), "exportado antes");
    escrever(pasta, QStringLiteral("CLIENTE0001.xml"), cliente("<CPF>12345678909</CPF>", "Zé da Silva"));
    escrever(pasta, QStringLiteral("CLIENTE0002.xml"), "<sistema><dest><xNome>Quebrado</dest></sistema>");
    escrever(pasta, QStringLiteral("CLIENTE0003.xml"), cliente("<CNPJ>11222333000181</CNPJ>", "Padaria Pão &amp; Cia"));
    escrever(pasta, QStringLiteral("cliente0004.xml"), cliente("<CPF>99999999999</CPF>", "Minúsculo"));
    escrever(pasta, QStringLiteral("PRODUTO0001.xml"),
             produto("<cProd>789</cProd><xProd>Café Torrado 500g</xProd><vUnCom>12.349</vUnCom><uCom>PCT</uCom>"
                     "<NCM>09012100</NCM>",
                     "<imposto><ICMS><orig>0</orig><CST>60</CST><pICMS>18.00</pICMS></ICMS></imposto>"));
    escrever(pasta, QStringLiteral("PRODUTO0002.xml"),
             produto("<cProd>7891000100103</cProd><xProd>Leite Integral 1L</xProd><vUnCom>4.99</vUnCom>",
                     "<imposto><ICMS><orig>0</orig><CST>102</CST></ICMS></imposto>"));

    MessageRecorder rec;
    Janela j;
    // The host and user the window starts with under these settings.
    EXPECT_EQ(j.edit("edtHostOrigem")->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(j.edit("edtUsuarioOrigem")->text(), QStringLiteral("SYSDBA"));
    j.escolher(rec, banco, pasta);
    j.click("btnConectarOrigem");
    // On failure, every message shown is printed to explain why.
    ASSERT_EQ(j.label("lblConexaoOrigem"), QStringLiteral("Conectado")) << rec.messages.join(QStringLiteral(" | ")).toStdString();
    // The server holds the file now: the embedded engine cannot open it beside it.
    EXPECT_THROW(ts::firebird(banco), std::runtime_error);

    // The malformed export ends the run; the one before it is in and moved.
    j.click("btnIniciar");
    // A single message, the error, with no "Fim!".
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_TRUE(rec.last().contains(QStringLiteral("CLIENTE0002.xml")) && rec.last().contains(QStringLiteral("não é um XML válido")))
        << rec.last().toStdString();
    // Customers are read before products, so both product exports are still waiting. The
    // lower-case customer is never taken.
    EXPECT_EQ(arquivos(pasta), (QStringList{QStringLiteral("CLIENTE0002.xml"), QStringLiteral("CLIENTE0003.xml"), QStringLiteral("PRODUTO0001.xml"),
                                            QStringLiteral("PRODUTO0002.xml"), QStringLiteral("cliente0004.xml")}));
    // Read through the server, since the embedded engine cannot open the file now.
    QSqlDatabase chk = ts::firebirdServer(banco);
    EXPECT_EQ(ts::count(chk, QStringLiteral("PESSOA")), 1);
    EXPECT_EQ(ts::count(chk, QStringLiteral("PRODUTOS")), 0);

    // Mended, the rest goes in; the name taken in "Processado" gets a free one.
    escrever(pasta, QStringLiteral("CLIENTE0002.xml"), cliente("<CPF>98765432100</CPF>", "Maria Conceição"));
    // Cleared so that the second run's messages stand alone.
    rec.messages.clear();
    j.click("btnIniciar");
    EXPECT_EQ(rec.messages, QStringList{QStringLiteral("Fim!")});
    // The label keeps the text of the last step after the run ends.
    EXPECT_EQ(j.label("lblStatus"), QStringLiteral("Importando Cadastro de Produtos..."));
    EXPECT_EQ(arquivos(pasta), QStringList{QStringLiteral("cliente0004.xml")});
    // The new CLIENTE0003 went in as "(2)", beside the older file of that name.
    EXPECT_EQ(arquivos(processado), (QStringList{QStringLiteral("CLIENTE0001.xml"), QStringLiteral("CLIENTE0002.xml"), QStringLiteral("CLIENTE0003 (2).xml"),
                                                 QStringLiteral("CLIENTE0003.xml"), QStringLiteral("PRODUTO0001.xml"), QStringLiteral("PRODUTO0002.xml")}));
    QFile antigo(QDir(processado).filePath(QStringLiteral("CLIENTE0003.xml")));
    ASSERT_TRUE(antigo.open(QIODevice::ReadOnly));
    EXPECT_EQ(antigo.readAll(), QByteArray("exportado antes"));

    // Maria comes before the Padaria because her file went in at the start of the second run, and
    // CLIENTE0003 was not read in the first.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT NOME, CNPJ, TIPO_PESSOA, CIDADE, EMAIL FROM PESSOA ORDER BY ID")),
              (QList<QVariantList>{{QStringLiteral("Zé da Silva"), QStringLiteral("12345678909"), 1, QStringLiteral("São Paulo"), QStringLiteral("a@b.com")},
                                   {QStringLiteral("Maria Conceição"), QStringLiteral("98765432100"), 1, QStringLiteral("São Paulo"), QStringLiteral("a@b.com")},
                                   {QStringLiteral("Padaria Pão & Cia"), QStringLiteral("11222333000181"), 2, QStringLiteral("São Paulo"), QStringLiteral("a@b.com")}}));
    const auto produtos = ts::rows(chk, QStringLiteral("SELECT CODIGO, NOME, PRECO_VENDA, UNIDADE, NCM, ICMSSAIDA, CST FROM PRODUTOS ORDER BY ID"));
    ASSERT_EQ(produtos.size(), 2);
    EXPECT_EQ(produtos[0][0].toString(), QStringLiteral("0000000000789"));
    EXPECT_EQ(produtos[0][1].toString(), QStringLiteral("Café Torrado 500g"));
    EXPECT_DOUBLE_EQ(produtos[0][2].toDouble(), 12.34);
    // "PCT" is cut to two characters, as "UNID" was.
    EXPECT_EQ(produtos[0][3].toString(), QStringLiteral("PC"));
    EXPECT_EQ(produtos[0][4].toString(), QStringLiteral("09012100"));
    EXPECT_DOUBLE_EQ(produtos[0][5].toDouble(), 18.0);
    EXPECT_EQ(produtos[0][6].toString(), QStringLiteral("060"));
    // A 13-digit code is already full length and is stored unchanged.
    EXPECT_EQ(produtos[1][0].toString(), QStringLiteral("7891000100103"));
    EXPECT_DOUBLE_EQ(produtos[1][2].toDouble(), 4.99);
    EXPECT_EQ(produtos[1][3].toString(), QStringLiteral("UN"));
    EXPECT_EQ(produtos[1][6].toString(), QStringLiteral("102"));
}

// A wrong password, a wrong port, a server that is down or stops once connected: each
// ends with the connection's or the driver's error, within seconds, and leaves the
// database and the folder as they were.
TEST(ImportaXmlNfeWindow, AFirebirdServerItCannotUseChangesNothing)
{
    ts::qtApp();
    // A Firebird server this test can stop and resume between steps.
    ts::OwnFirebirdServer server;
    const QString banco = ts::newProductDbFirebird();
    const QString pasta = novaPasta();
    escrever(pasta, QStringLiteral("CLIENTE0001.xml"), cliente("<CPF>12345678909</CPF>", "Zé da Silva"));
    escrever(pasta, QStringLiteral("PRODUTO0001.xml"), produto("<cProd>789</cProd><xProd>Café</xProd><vUnCom>9.90</vUnCom>", ""));
    // Taken before any case, so each case can be checked against the same list.
    const QStringList exportacoes = arquivos(pasta);
    // A password the server rejects; each error message is checked not to contain it.
    const QString senha = QStringLiteral("Senh@Errada-77");

    enum class Quando
    {
        AoConectar,
        AoIniciar
    };
    struct Case
    {
        const char *what;
        int port; // the port the settings give
        bool senhaErrada;
        bool paradoAntes;     // the server is down before "Conectar"
        bool paradoConectado; // the server stops between "Conectar" and "Iniciar"
        Quando falha;
    };
    const QList<Case> cases = {
        {"wrong password", server.port(), true, false, false, Quando::AoConectar},
        // Another service answers there (the PostgreSQL test cluster).
        {"wrong port", ts::pgPort(), false, false, false, Quando::AoConectar},
        {"server down", server.port(), false, true, false, Quando::AoConectar},
        {"server stopped once connected", server.port(), false, false, true, Quando::AoIniciar},
    };
    for (const Case &c : cases) {
        // Each case gives the window the port it should try.
        ts::useTestSettings(c.port);
        MessageRecorder rec;
        {
            Janela j;
            j.escolher(rec, banco, pasta);
            if (c.senhaErrada) j.edit("edtSenhaOrigem")->setText(senha);
            if (c.paradoAntes) server.kill();
            {
                // Fails the test if the two clicks together take longer than 60 seconds.
                ts::Watchdog dog(60, std::string("the window did not give up within a minute: ") + c.what);
                j.click("btnConectarOrigem");
                // The connection must succeed here before the server is stopped under it.
                if (c.paradoConectado) {
                    EXPECT_EQ(j.label("lblConexaoOrigem"), QStringLiteral("Conectado")) << c.what;
                    server.kill();
                }
                // Clicked even after a failed connect; in those cases it adds the guard's message
                // as the second one.
                j.click("btnIniciar");
            }
            if (c.falha == Quando::AoConectar) {
                ASSERT_EQ(rec.messages.size(), 2) << c.what << ": " << rec.messages.join(QStringLiteral(" | ")).toStdString();
                const QString erro = rec.messages.at(0);
                EXPECT_TRUE(erro.startsWith(QStringLiteral("Erro ao Conectar na Base de Dados! - "))) << c.what << ": " << erro.toStdString();
                // The error names the host and port that were tried.
                EXPECT_TRUE(erro.contains(QStringLiteral("Host 127.0.0.1, porta %1").arg(c.port))) << c.what << ": " << erro.toStdString();
                EXPECT_FALSE(erro.contains(senha)) << c.what;
                EXPECT_EQ(rec.messages.at(1), QStringLiteral("Diretório do Banco Está em Branco!")) << c.what;
            } else {
                // The driver's error about the lost connection naming the server, as a
                // failed "Conectar" does, and no "Fim!"; the group no longer claims the
                // connection (in this window's words), and "Iniciar" now stops at the guard.
                ASSERT_EQ(rec.messages.size(), 1) << c.what << ": " << rec.messages.join(QStringLiteral(" | ")).toStdString();
                EXPECT_TRUE(rec.last().contains(QStringLiteral("connection"))) << c.what << ": " << rec.last().toStdString();
                EXPECT_TRUE(rec.last().contains(QStringLiteral("Host 127.0.0.1, porta %1").arg(c.port))) << c.what << ": " << rec.last().toStdString();
                EXPECT_EQ(j.label("lblConexaoOrigem"), QStringLiteral("Desconectado")) << c.what;
                j.click("btnIniciar");
                ASSERT_EQ(rec.messages.size(), 2) << c.what;
                EXPECT_EQ(rec.messages.at(1), QStringLiteral("Diretório do Banco Está em Branco!")) << c.what;
            }
        }
        if (c.paradoAntes || c.paradoConectado) server.resume();
        // No export moved and no "Processado" folder made, whichever way the server failed.
        EXPECT_EQ(arquivos(pasta), exportacoes) << c.what;
        EXPECT_FALSE(QDir(pasta).exists(QStringLiteral("Processado"))) << c.what;
        QSqlDatabase chk = ts::firebirdServer(banco, server.port());
        EXPECT_EQ(ts::count(chk, QStringLiteral("PESSOA")), 0) << c.what;
        EXPECT_EQ(ts::count(chk, QStringLiteral("PRODUTOS")), 0) << c.what;
        // Closed before the next case opens its own window and connection.
        chk.close();
    }

    // Stopped in the middle of a run (between the customers and the products): the run
    // ends with the driver's error; the customer is in and moved, the product stays.
    ts::useTestSettings(server.port());
    MessageRecorder rec;
    {
        Janela j;
        j.escolher(rec, banco, pasta);
        j.click("btnConectarOrigem");
        ASSERT_EQ(j.label("lblConexaoOrigem"), QStringLiteral("Conectado"));
        // Stops the server as soon as the status label shows the product step, which falls between
        // the customers and the products of this run.
        ts::OnLabelText parar(j.w.findChild<QLabel *>(QStringLiteral("lblStatus")), QStringLiteral("Importando Cadastro de Produtos..."),
                              [&] { server.kill(); });
        {
            ts::Watchdog dog(60, "the import did not end within a minute of its server stopping");
            j.click("btnIniciar");
        }
        // Checks that the label did reach that text, so the stop really happened mid-run.
        EXPECT_TRUE(parar.fired());
        ASSERT_EQ(rec.messages.size(), 1) << rec.messages.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(rec.last().contains(QStringLiteral("connection"))) << rec.last().toStdString();
        EXPECT_TRUE(rec.last().contains(QStringLiteral("Host 127.0.0.1, porta %1").arg(server.port()))) << rec.last().toStdString();
        EXPECT_EQ(j.label("lblConexaoOrigem"), QStringLiteral("Desconectado"));
    }
    server.resume();
    // The customer export went in and was moved before the server stopped, and the product export
    // stayed.
    EXPECT_EQ(arquivos(pasta), QStringList{QStringLiteral("PRODUTO0001.xml")});
    QSqlDatabase chk = ts::firebirdServer(banco, server.port());
    // One customer written and no product, matching the files left in the folder.
    EXPECT_EQ(ts::count(chk, QStringLiteral("PESSOA")), 1);
    EXPECT_EQ(ts::count(chk, QStringLiteral("PRODUTOS")), 0);
}
