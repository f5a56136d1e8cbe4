// The SmartPdv run against a real SQLite file and a product database on PostgreSQL,
// and its window offscreen.
#include "QtApp.h"
#include "TestSettings.h"
#include "TestSupport.h"
#include "converters/smartpdv/ImportadorSmartPdvJob.h"
#include "converters/smartpdv/UfrmImportadorSmartPdv.h"
#include "core/db/Connection.h"
#include "core/ui/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include "PrintVariant.h"
#include "tests/converters/SysPdvFixture.h"
#include <gtest/gtest.h>
#include <ostream>

namespace {

using Rows = QList<QVariantList>;

using fx::insert;

// A SmartPdv database file with the tables the converter reads, and a connection to it.
QSqlDatabase newSmartPdv(QString *pathOut = nullptr)
{
    // The counter gives each call its own file and connection name, such as smartpdv-2.db and
    // smartpdv-fixture-2 on the second call; a repeated connection name would make Qt replace a
    // connection that is still in use.
    static int n = 0;
    const QString path = QDir(ts::tempDir()).filePath(QStringLiteral("smartpdv-%1.db").arg(++n));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("smartpdv-fixture-%1").arg(n));
    db.setDatabaseName(path);
    // Throwing makes the caller (SetUp or the window test) fail at once, instead of running
    // against a closed database.
    if (!db.open()) throw std::runtime_error("sqlite");
    // The table and column spellings here are the ones the window test later drops or renames to
    // cause its "not a SmartPdv database" messages, so changing one changes what those cases
    // expect.
    ts::execAll(db, {
                        QStringLiteral("CREATE TABLE PRODUTO (CODIGO INTEGER PRIMARY KEY, codAlfa TEXT, DESCRICAO TEXT, valorVenda REAL, "
                                       "valorCusto REAL, oculto BOOLEAN, estoqueMinimo INTEGER)"),
                        QStringLiteral("CREATE TABLE ESTOQUE (CODPRODUTO INTEGER, QUANTIDADE REAL)"),
                        QStringLiteral("CREATE TABLE CUSTOMER (CODIGO INTEGER PRIMARY KEY, cpfCnpj TEXT, razaoSocial TEXT, FANTASIA TEXT, celular TEXT, "
                                       "fone TEXT, TIPOCUSTOMER INTEGER, TIPOPESSOA INTEGER, oculto BOOLEAN)"),
                        QStringLiteral("CREATE TABLE ENDERECO (CODIGO INTEGER PRIMARY KEY, ENDERECO TEXT, NUMERO TEXT, COMPLEMENTO TEXT, CEP TEXT, "
                                       "BAIRRO TEXT, CODMUNICIPIO TEXT, CODPAIS TEXT)"),
                        QStringLiteral("CREATE TABLE ADRESSOWNER (codAdress INTEGER, codOwnerAdress INTEGER)"),
                    });
    // The file path is returned only on request; the window test needs it to choose the file
    // through the dialog.
    if (pathOut) *pathOut = path;
    return db;
}

// Seeds two products, one stock row, two customers and one address linked to the first customer
// only; the expected rows in the tests below are derived from these values.
void seedSource(QSqlDatabase db)
{
    const QStringList p = {QStringLiteral("CODIGO"), QStringLiteral("codAlfa"), QStringLiteral("DESCRICAO"), QStringLiteral("valorVenda"), QStringLiteral("valorCusto"), QStringLiteral("oculto"),
                           QStringLiteral("estoqueMinimo")};
    // The product with CODIGO 2 is inserted first and is hidden (oculto 1), yet the expectations
    // give target ID 1 to CODIGO 1. Its 17-digit codAlfa comes back unchanged, while the 5-digit
    // "12345" comes back padded to 13 digits.
    insert(db, QStringLiteral("PRODUTO"), p, {2, QStringLiteral("12345678901234567"), QStringLiteral("item oculto"), 1.1, 0.55, 1, 0});
    insert(db, QStringLiteral("PRODUTO"), p, {1, QStringLiteral("12345"), QStringLiteral("Pão de queijo"), 5.5, 2.2575, 0, 3});
    // Only product 1 has stock, so the expectations show LOJA and ESTOQUE as 7.5 for it and 0.0
    // for the hidden product.
    insert(db, QStringLiteral("ESTOQUE"), {QStringLiteral("CODPRODUTO"), QStringLiteral("QUANTIDADE")}, {1, 7.5});

    const QStringList c = {QStringLiteral("CODIGO"), QStringLiteral("cpfCnpj"), QStringLiteral("razaoSocial"), QStringLiteral("FANTASIA"), QStringLiteral("celular"), QStringLiteral("fone"),
                           QStringLiteral("TIPOCUSTOMER"), QStringLiteral("TIPOPESSOA"), QStringLiteral("oculto")};
    // With TIPOCUSTOMER 1, TIPOPESSOA 0 and oculto 0, the expected PESSOA row has F 'S',
    // TIPO_PESSOA 1 and CANCELADO 'N'.
    insert(db, QStringLiteral("CUSTOMER"), c,
           {1, QStringLiteral("12345678901"), QStringLiteral("maria josé"), QStringLiteral("loja da maria"), QStringLiteral("81999990000"), QStringLiteral("8133330000"), 1, 0, 0});
    // The null FANTASIA and phone columns come back as empty strings. This customer has no
    // ADRESSOWNER row, so every address field is empty too. TIPOPESSOA 1 and oculto 1 are expected
    // as TIPO_PESSOA 2 and CANCELADO 'S'.
    insert(db, QStringLiteral("CUSTOMER"), c, {2, QStringLiteral("11222333000181"), QStringLiteral("empresa"), QVariant(), QVariant(), QVariant(), 2, 1, 1});
    // BAIRRO is "boa viagem" repeated six times, which is 60 characters; the expectation is the
    // upper-cased text repeated five times, so the value is cut to 50 characters.
    insert(db, QStringLiteral("ENDERECO"),
           {QStringLiteral("CODIGO"), QStringLiteral("ENDERECO"), QStringLiteral("NUMERO"), QStringLiteral("COMPLEMENTO"), QStringLiteral("CEP"), QStringLiteral("BAIRRO"), QStringLiteral("CODMUNICIPIO"), QStringLiteral("CODPAIS")},
           {10, QStringLiteral("rua das flores"), QStringLiteral("12"), QStringLiteral("apto 1"), QStringLiteral("50000-000"), QStringLiteral("boa viagem").repeated(6), QStringLiteral("2611606"),
            QStringLiteral("1058")});
    // This links address 10 to customer CODIGO 1 (codAdress to ENDERECO.CODIGO, codOwnerAdress to
    // CUSTOMER.CODIGO).
    insert(db, QStringLiteral("ADRESSOWNER"), {QStringLiteral("codAdress"), QStringLiteral("codOwnerAdress")}, {10, 1});
}

// Each test gets a new SQLite source and a new PostgreSQL product database, with rows already
// present that the run must keep, replace or append after.
class SmartPdvRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        src = newSmartPdv();
        // tgt is the connection handed to the converter. chk opens the same database, but its
        // precision policy returns NUMERIC columns as doubles rather than strings, so they compare
        // equal to literals such as 5.5.
        const QString name = ts::newProductDbPg();
        tgt = ts::pg(name);
        chk = ts::pg(name);
        chk.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        // Product 0 must survive the replacement. Product 500, with its code and supplier link,
        // must disappear. Person 40, together with the sequence set to 40, makes new customers
        // start at ID 41.
        ts::execAll(tgt, {
                             QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (0, '0', 'PRODUTO ZERO')"),
                             QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (500, '500', 'VELHO')"),
                             QStringLiteral("INSERT INTO PRODUTO_CODIGO (ID_PRODUTO, CODIGO) VALUES (500, '999')"),
                             QStringLiteral("INSERT INTO PRODUTO_FORNECEDOR (ID_PESSOA, ID_PRODUTO, REFERENCIA) VALUES (1, 500, 'R')"),
                             QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (40, 'JA EXISTE')"),
                             QStringLiteral("SELECT setval('pessoa_id_seq', 40)"),
                         });
    }

    QSqlDatabase src, tgt, chk;
};

} // namespace

// Runs one full conversion and checks every mapped column of one product and of both customers, as
// well as the sequences left behind.
TEST_F(SmartPdvRun, ConvertsProductsAndCustomersColumnByColumn)
{
    seedSource(src);
    SmartPdv::converter(src, tgt, noProgress());

    // Products replaced (row 0 stays), with new ids from the sequence.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, CODIGO FROM PRODUTOS ORDER BY ID")),
              (Rows{{0, QStringLiteral("0")}, {1, QStringLiteral("0000000012345")}, {2, QStringLiteral("12345678901234567")}}));
    // The product name is upper-cased and stripped of accents ("Pão de queijo" becomes "PAO DE
    // QUEIJO"). Customer names keep them ("MARIA JOSÉ"). The sale price fills all three price
    // columns, and the cost of 2.2575 fills all five cost columns unrounded.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID_GRUPO, NOME, PRECO_VENDA, PRECO_VENDA1, PRECO_VENDA6, PRECO_COMPRA, CUSTO_TOTAL, "
                                           "CUSTO_LIQUIDO, CUSTO_MEDIO, CUSTO_MEDIO_NOVO, ELIMINADO, ATIVO, UNIDADE, ESTOQUE_MINIMO, CST, "
                                           "CSOSN, CFOP_NFCE, LOJA, TEMPORARIO, ESTOQUE, PRODBALANCA, MARKUP, PRECO_SUGERIDO, RENDIMENTO, "
                                           "PCTTRIBUTOS, NCM, CSTPISCOFINSENTRADA, CSTPISCOFINSSAIDA, CEST, VENCIMENTO, DT_CADASTRO IS NULL "
                                           "FROM PRODUTOS WHERE ID = 1")),
              (Rows{{0, QStringLiteral("PAO DE QUEIJO"), 5.5, 5.5, 5.5, 2.2575, 2.2575, 2.2575, 2.2575, 2.2575, QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("UN"),
                     3, QStringLiteral("000"), QStringLiteral("102"), QStringLiteral("5102"), 7.5, 0.0, 7.5, QStringLiteral("N"), 0.0, 0.0, 0.0, 0.0, QStringLiteral(""), QStringLiteral(""), QStringLiteral(""),
                     QStringLiteral(""), 0, true}}));
    // Hidden, without a stock row.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT NOME, ELIMINADO, ATIVO, LOJA, ESTOQUE FROM PRODUTOS WHERE ID = 2")),
              (Rows{{QStringLiteral("ITEM OCULTO"), QStringLiteral("S"), QStringLiteral("S"), 0.0, 0.0}}));
    // The earlier products went with their codes, links and stock rows.
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTO_CODIGO")), 0);
    // The supplier link of product 500 is removed along with its product.
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTO_FORNECEDOR")), 0);
    // Stock rows exist only for the surviving product 0 and the two new products; those of product
    // 500 are gone.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT DISTINCT ID_PRODUTO FROM PRODUTO_ESTOQUE ORDER BY 1")), (Rows{{0}, {1}, {2}}));

    // Customers added after the persons already there.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, CNPJ, NOME, FANTASIA, CEL1, CEL2, CEL3, LOGRADOURO, NUMERO, REFERENCIA, CEP, BAIRRO, "
                                           "COD_MUNICIPIO, COD_PAIS, PAIS, UF, C, T, F, CANCELADO, TIPO_PESSOA, OPTANTE_SIMPLES, "
                                           "CONTRIBUINTE, SALDO, DT_CADASTRO IS NULL, DT_NASCIMENTO IS NULL, ID_FORMA_PAGAMENTO, CIDADE, "
                                           "COMPLEMENTO, OBS, CEP_COB, CONTATO_COB FROM PESSOA WHERE ID > 40 ORDER BY ID")),
              (Rows{{41, QStringLiteral("12345678901"), QStringLiteral("MARIA JOSÉ"), QStringLiteral("LOJA DA MARIA"), QStringLiteral("81999990000"), QStringLiteral("8133330000"), QStringLiteral(""),
                     QStringLiteral("RUA DAS FLORES"), QStringLiteral("12"), QStringLiteral("APTO 1"), QStringLiteral("50000-000"), QStringLiteral("BOA VIAGEM").repeated(5),
                     QStringLiteral("2611606"), QStringLiteral("1058"), QStringLiteral("BRASIL"), QStringLiteral("PE"), QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("N"), 1, QStringLiteral("S"), QStringLiteral("N"),
                     0.0, true, true, 1, QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral("")},
                    {42, QStringLiteral("11222333000181"), QStringLiteral("EMPRESA"), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""),
                     QStringLiteral(""), QStringLiteral(""), QStringLiteral("BRASIL"), QStringLiteral("PE"), QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("S"), 2, QStringLiteral("S"), QStringLiteral("N"), 0.0, true,
                     true, 1, QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral("")}}));

    // nextval returning 3 shows that the product sequence was left at 2, the highest new ID. In
    // the same way, 43 shows the person sequence was left at 42.
    EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT nextval('produtos_id_seq')")).toInt(), 3);
    EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT nextval('pessoa_id_seq')")).toInt(), 43);
}

// An empty PRODUTO table leaves the target's products alone, including product 500 and its code.
// PESSOA ends with 3 rows: person 40 plus the two customers.
TEST_F(SmartPdvRun, EmptyProductsLeaveTheTargetsProductsAndStillConvertCustomers)
{
    seedSource(src);
    ts::exec(src, QStringLiteral("DELETE FROM PRODUTO"));
    SmartPdv::converter(src, tgt, noProgress());
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID FROM PRODUTOS ORDER BY ID")), (Rows{{0}, {500}}));
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTO_CODIGO")), 1);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PESSOA")), 3);
}

// Renaming ESTOQUE.QUANTIDADE makes the run throw DbError. The products still read 0 and 500, and
// PESSOA still holds only person 40, so nothing was written first.
TEST_F(SmartPdvRun, MissingSourceColumnIsReportedBeforeAnythingChanges)
{
    seedSource(src);
    ts::exec(src, QStringLiteral("ALTER TABLE ESTOQUE RENAME COLUMN QUANTIDADE TO QTD"));
    EXPECT_THROW(SmartPdv::converter(src, tgt, noProgress()), DbError);
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID FROM PRODUTOS ORDER BY ID")), (Rows{{0}, {500}}));
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PESSOA")), 1);
}

// Uses no fixture: it builds its own source file and product database and drives the window only
// through its buttons and labels.
TEST(SmartPdvWindow, ConnectsRunsAndReportsFailures)
{
    // An application object has to exist before TfrmImportadorSmartPdv, a widget, is built.
    ts::qtApp();
    ts::useTestSettings();
    QString path;
    QSqlDatabase src = newSmartPdv(&path);
    seedSource(src);
    const QString productDb = ts::newProductDbPg();

    // As the loop below uses it, rec collects every message the window shows, and its fileAnswers
    // supply the file that the "..." button picks.
    MessageRecorder rec;
    TfrmImportadorSmartPdv w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Importador SmartPdv"));
    // The source file field is read-only and starts empty, so it can be filled only through the
    // file dialog.
    auto *banco = w.findChild<QLineEdit *>(QStringLiteral("edtBancoBm"));
    ASSERT_NE(banco, nullptr);
    EXPECT_TRUE(banco->isReadOnly());
    EXPECT_EQ(banco->text(), QStringLiteral(""));
    EXPECT_EQ(w.findChild<QLineEdit *>(QStringLiteral("edtHostBm"))->text(), QStringLiteral("localhost"));
    EXPECT_EQ(w.findChild<QLineEdit *>(QStringLiteral("edtBancoNorvadeck"))->text(), QStringLiteral("norvadeck"));
    // These helpers look widgets up by object name, so the test depends on btn1 to btn4 and lbl5,
    // lbl10 and lbl11 keeping those names.
    auto click = [&](const char *name) { w.findChild<QPushButton *>(QLatin1String(name))->click(); };
    auto label = [&](const char *name) { return w.findChild<QLabel *>(QLatin1String(name))->text(); };

    // "Conectar" takes only an existing SQLite database file: no file chosen, a file that
    // is not there (never created) and a text file are reported, the source stays
    // unconnected, and "Iniciar" does nothing.
    const QString missing = QDir(ts::tempDir()).filePath(QStringLiteral("nao-existe.db"));
    const QString texto = QDir(ts::tempDir()).filePath(QStringLiteral("produtos-exportados.db"));
    // CSV text is saved under a .db name, so the window has to look at the content to reject it;
    // the extension alone does not decide.
    const QByteArray csv = "CODIGO;DESCRICAO;VALOR\r\n7891000100103;ARROZ TIPO 1 5KG;23,90\r\n";
    {
        QFile f(texto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(csv);
    }
    // SQLite takes an empty file for an empty database: the tables and columns the run
    // reads are looked for at "Conectar", and the first one missing is named.
    const QString vazio = QDir(ts::tempDir()).filePath(QStringLiteral("vazio.db"));
    {
        QFile f(vazio);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString semTabela, semColuna;
    {
        // Both broken databases come from newSmartPdv and are then altered. Each is closed before
        // the window opens the file on its own connection.
        QSqlDatabase db = newSmartPdv(&semTabela);
        ts::exec(db, QStringLiteral("DROP TABLE ADRESSOWNER"));
        db.close();
        db = newSmartPdv(&semColuna);
        ts::exec(db, QStringLiteral("ALTER TABLE ESTOQUE RENAME COLUMN QUANTIDADE TO QTD"));
        db.close();
    }
    // Builds the expected message: the file in native separators, then a second line naming what
    // is missing.
    const auto naoSmartPdv = [](const QString &arquivo, const QString &falta) {
        return QStringLiteral("O arquivo não é um banco de dados do SmartPdv: %1\n%2").arg(QDir::toNativeSeparators(arquivo), falta);
    };
    // The 0-byte case expects PRODUTO, the first table newSmartPdv creates, which fits the rule
    // that the first missing table is the one named.
    const struct
    {
        const char *caso;
        QString arquivo; // chosen with "..."; empty: nothing chosen
        QString mensagem;
    } casos[] = {
        {"no file chosen", QString(), QStringLiteral("Selecione o arquivo do banco SmartPdv!")},
        {"missing file", missing, QStringLiteral("Arquivo não encontrado: ") + QDir::toNativeSeparators(missing)},
        {"text file", texto, QStringLiteral("O arquivo não é um banco de dados SQLite: ") + QDir::toNativeSeparators(texto)},
        {"0-byte file", vazio, naoSmartPdv(vazio, QStringLiteral("Não há a tabela PRODUTO."))},
        {"a table missing", semTabela, naoSmartPdv(semTabela, QStringLiteral("Não há a tabela ADRESSOWNER."))},
        {"a column missing", semColuna, naoSmartPdv(semColuna, QStringLiteral("Não há a coluna QUANTIDADE na tabela ESTOQUE."))},
    };
    // For each case, the test picks the file (unless there is none), connects, expects exactly one
    // message that starts with the expected text, and checks that the source stays unconnected.
    // btn3 must then add no message.
    for (const auto &c : casos) {
        rec.messages.clear();
        // In the first case nothing is chosen, so the field keeps its initial empty text. Later
        // cases overwrite it with each chosen file.
        if (!c.arquivo.isEmpty()) {
            rec.fileAnswers = {c.arquivo};
            click("btn1");
        }
        EXPECT_EQ(banco->text(), c.arquivo) << c.caso;
        click("btn2");
        ASSERT_EQ(rec.messages.size(), 1) << c.caso;
        EXPECT_TRUE(rec.messages[0].startsWith(c.mensagem)) << c.caso << ": " << rec.messages[0].toStdString();
        EXPECT_EQ(label("lbl5"), QStringLiteral("Não Conectado")) << c.caso;
        EXPECT_FALSE(w.grpSmartPdv()->isConnected()) << c.caso;
        click("btn3"); // closed source: nothing happens
        EXPECT_EQ(rec.messages.size(), 1) << c.caso;
    }
    // SQLite's default open creates a missing file, so this checks that the rejection happened
    // before any open that would create it.
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(QFileInfo(vazio).size(), 0) << "the empty file is left as it was";
    {
        QFile f(texto);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), csv) << "the text file is left as it was";
    }

    // After the failed cases, the seeded file must connect without any message.
    rec.messages.clear();
    rec.fileAnswers = {path};
    click("btn1");
    click("btn2");
    EXPECT_TRUE(rec.messages.isEmpty()) << rec.messages.join(QStringLiteral("|")).toStdString();
    EXPECT_EQ(label("lbl5"), QStringLiteral("Conectado"));
    // The source is read, never written.
    EXPECT_FALSE(QSqlQuery(w.grpSmartPdv()->database()).exec(QStringLiteral("CREATE TABLE ANOTACAO (TEXTO TEXT)")));
    // The target is given by database name; btn4 connects it, and the source must stay connected
    // meanwhile.
    w.findChild<QLineEdit *>(QStringLiteral("edtBancoNorvadeck"))->setText(productDb);
    click("btn4");
    EXPECT_EQ(label("lbl5"), QStringLiteral("Conectado"));
    EXPECT_EQ(label("lbl10"), QStringLiteral("Conectado"));
    // A successful run shows exactly one message, "Fim!" followed by a time of the form 12:34:56.
    click("btn3");
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Fim! \\d\\d:\\d\\d:\\d\\d$")).match(rec.messages[0]).hasMatch())
        << rec.messages[0].toStdString();
    // lbl11 is left showing PESSOA, the last table the run handled.
    EXPECT_EQ(label("lbl11"), QStringLiteral("PESSOA"));
    QSqlDatabase tgt = ts::pg(productDb);
    // The new product database ends with just the two source products and the two customers.
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTOS")), 2);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PESSOA")), 2);

    // A phone too long for the product database ends the run at that customer with the
    // driver's text alone; the products and the customer before it stay.
    ts::exec(src, QStringLiteral("UPDATE CUSTOMER SET celular = '081999990000000' WHERE CODIGO = 2"));
    // The second run goes on from the state of the first. Products stay at 2 because they are
    // replaced. PESSOA goes from 2 to 3 because customer 1 is appended again before customer 2
    // fails.
    rec.messages.clear();
    click("btn3");
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_FALSE(rec.messages[0].startsWith(QStringLiteral("Fim!"))) << rec.messages[0].toStdString();
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTOS")), 2);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PESSOA")), 3);
    // The run button is enabled again after the failure, so another run can be started from the
    // window.
    EXPECT_TRUE(w.findChild<QPushButton *>(QStringLiteral("btn3"))->isEnabled());
}
