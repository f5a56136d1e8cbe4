// The SoftCom conversion. SoftCom keeps its data in SQL Server, which cannot run here:
// the job runs against a stand-in SQLite file holding the same tables, with the same
// bracketed, accented names, and the window's ODBC connection string is checked on its
// own.
#include "QtApp.h"
#include "tests/converters/SysPdvFixture.h"
#include "TestSettings.h"
#include "TestSupport.h"
#include "converters/softcom/ImportadorSoftComJob.h"
#include "converters/softcom/UfrmImportadorSoftCom.h"
#include "core/db/Connection.h"
#include "core/ui/ConnectionGroup.h"
#include "core/ui/Messages.h"

#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "PrintVariant.h"
#include <gtest/gtest.h>

namespace {

// Runs the conversion from a SQLite file that has the server's tables, with their bracketed and
// accented names, into a new PostgreSQL product database. It checks each copied column, each cut,
// which earlier target rows survive and where the id sequences end. newSoftComFile builds the
// source schema, the insert helpers bracket every table and column name, and SoftComRun gives each
// test its own source file and target database. A source lacking columns must throw before any
// delete, while a duplicate group code throws after them. The product-code and phone rules are
// checked on their own, and the window test reads its defaults and the ODBC string it builds.
QSqlDatabase newSoftComFile()
{
    // Counts calls so each fixture gets its own file and connection name, softcom_1, softcom_2 and
    // so on. Reusing a name in QSqlDatabase::addDatabase would replace a connection that an
    // earlier test may still hold.
    static int n = 0;
    const QString path = QDir(ts::tempDir()).filePath(QStringLiteral("softcom_%1.db").arg(++n));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("softcom_%1").arg(n));
    db.setDatabaseName(path);
    // A failed open throws, so SetUp reports the test as failed instead of letting the inserts run
    // on a closed connection.
    if (!db.open()) throw std::runtime_error("cannot create the SoftCom stand-in");
    // Only the four tables the tests fill are created. SQLite reads the bracketed names as quoted
    // identifiers, so they keep their spaces and accents. It does not enforce VARCHAR lengths: a
    // 70-character supplier name is stored whole, so any shortening seen on the target comes from
    // the conversion.
    ts::execAll(db, {
                        QStringLiteral("CREATE TABLE GRP (GRP_COD INTEGER, GRP_DESCRI VARCHAR(40))"),
                        QStringLiteral("CREATE TABLE FORNECEDORES ([Código do Fornecedor] INTEGER, [CGC/CPF] VARCHAR(18), FORNECEDOR VARCHAR(80), "
                                       "FANTASIA VARCHAR(80), FONE1 VARCHAR(20), [Endereço] VARCHAR(60), CEP VARCHAR(10), BAIRRO VARCHAR(80), "
                                       "CIDADE VARCHAR(80), [Insc Estadual] VARCHAR(20), cCidade VARCHAR(7), cPais VARCHAR(4), UF CHAR(2), "
                                       "PontoReferencia VARCHAR(60), TipoPessoa CHAR(1))"),
                        QStringLiteral("CREATE TABLE [Cadastro de Clientes] ([Código do Cliente] INTEGER, CGC VARCHAR(18), [Razão Social] VARCHAR(80), "
                                       "[Nome do Cliente] VARCHAR(80), [Fone Resid] VARCHAR(20), [Endereço] VARCHAR(60), CEP VARCHAR(10), "
                                       "BAIRRO VARCHAR(80), CIDADE VARCHAR(80), Datanasc DATE, [Dt Cadastro] DATE, [Inscrição Estadual] VARCHAR(20), "
                                       "cCidade VARCHAR(7), cPais VARCHAR(4), UF CHAR(2), Contato VARCHAR(80), endcob VARCHAR(60), cepcob VARCHAR(10), "
                                       "bairrocob VARCHAR(50), cidcob VARCHAR(50), ufcob CHAR(2), Pessoa CHAR(1))"),
                        QStringLiteral("CREATE TABLE [Cadastro de mercadorias] ([Código da Mercadoria] INTEGER, Mercadoria VARCHAR(80), Grupo VARCHAR(40), "
                                       "Fornecedor VARCHAR(80), [Cód Fabricante] VARCHAR(40), ICMS REAL, [Preço de Venda] REAL, [Preço Compra] REAL, "
                                       "[Margem Lucro] REAL, [Preço de Venda Sugerido] REAL, Medida VARCHAR(6), NCM VARCHAR(10), Pis REAL, "
                                       "Cofins REAL, cCEST VARCHAR(9), [Unidades em Estoque] REAL, DataCadastro DATE)"),
                    });
    return db;
}

// Wraps the table and each column in brackets before passing them on, so names with spaces,
// accents or a slash, such as CGC/CPF, stay single identifiers. Values pair with columns by
// position, so both lists must have the same order and length.
void insert(QSqlDatabase db, const QString &table, const QStringList &columns, const QVariantList &values)
{
    QStringList quoted;
    for (const QString &c : columns) quoted << QStringLiteral("[%1]").arg(c);
    fx::insert(db, QStringLiteral("[%1]").arg(table), quoted, values);
}

// Fills only the code, document, name and kind of a supplier and leaves every other column unset.
// A null QVariant for the document or kind gives a supplier with neither, as supplier 10 below
// uses.
void fornecedor(QSqlDatabase db, int codigo, const QVariant &doc, const QString &nome, const QVariant &tipo = QStringLiteral("J"))
{
    insert(db, QStringLiteral("FORNECEDORES"), {QStringLiteral("Código do Fornecedor"), QStringLiteral("CGC/CPF"), QStringLiteral("FORNECEDOR"), QStringLiteral("TipoPessoa")},
           {codigo, doc, nome, tipo});
}

// Fills only the code, document, name and person kind of a customer; the kind defaults to F.
void cliente(QSqlDatabase db, int codigo, const QVariant &doc, const QString &nome, const QVariant &pessoa = QStringLiteral("F"))
{
    insert(db, QStringLiteral("Cadastro de Clientes"), {QStringLiteral("Código do Cliente"), QStringLiteral("CGC"), QStringLiteral("Razão Social"), QStringLiteral("Pessoa")},
           {codigo, doc, nome, pessoa});
}

// Every product gets the same fixed values apart from its code, manufacturer code, group and
// supplier. The name is 'Água Mineral 500ml ' three times, 19 × 3 = 57 characters, so the
// 50-character cut checked below shows. ICMS 18, prices 2.49 and 1.1275, margin 120.84, unit UND,
// stock 48.5 and date 2022-03-15 are what the product 30 check reads back.
void mercadoria(QSqlDatabase db, int codigo, const QVariant &fabricante, const QVariant &grupo = QVariant(),
                const QVariant &fornecedor = QVariant())
{
    insert(db, QStringLiteral("Cadastro de mercadorias"),
           {QStringLiteral("Código da Mercadoria"), QStringLiteral("Mercadoria"), QStringLiteral("Grupo"), QStringLiteral("Fornecedor"), QStringLiteral("Cód Fabricante"), QStringLiteral("ICMS"),
            QStringLiteral("Preço de Venda"), QStringLiteral("Preço Compra"), QStringLiteral("Margem Lucro"), QStringLiteral("Preço de Venda Sugerido"), QStringLiteral("Medida"), QStringLiteral("NCM"),
            QStringLiteral("Pis"), QStringLiteral("Cofins"), QStringLiteral("cCEST"), QStringLiteral("Unidades em Estoque"), QStringLiteral("DataCadastro")},
           {codigo, QStringLiteral("Água Mineral 500ml ").repeated(3), grupo, fornecedor, fabricante, 18.0, 2.49, 1.1275, 120.84, 2.5,
            QStringLiteral("UND"), QStringLiteral("22011000"), 1.65, 7.6, QStringLiteral("0300100"), 48.5, QStringLiteral("2022-03-15")});
}

// Gives each test a new source file and a new product database. tgt is used to seed and read the
// target, and chk is a second connection to the same database used for the column-by-column
// checks.
class SoftComRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        src = newSoftComFile();
        const QString name = ts::newProductDbPg();
        tgt = ts::pg(name);
        chk = fx::checker(name);
    }

    QSqlDatabase src, tgt, chk;
};

} // namespace

// Worked cases for codigoProduto. A 13-character manufacturer code is kept, a 14-character one
// keeps its first 13, and a shorter one is zero-padded on the left to 13, so 78910001 becomes
// 0000078910001. 'SEM GTIN' after trimming, an empty code or a blank one falls back to the
// product's own code padded the same way, so 5 becomes 0000000000005. ' 123 ' is trimmed before
// padding.
TEST(SoftComRules, ProductCodesAndPhones)
{
    const struct
    {
        const char *fabricante, *codigo, *resultado;
    } cases[] = {
        {"7891000100103", "5", "7891000100103"},
        {"17891000100100", "5", "1789100010010"},
        {"78910001", "5", "0000078910001"},
        {"SEM GTIN", "5", "0000000000005"},
        {"  SEM GTIN  ", "5", "0000000000005"},
        {"", "5", "0000000000005"},
        {"   ", "12345", "0000000012345"},
        {" 123 ", "5", "0000000000123"},
        {"sem gtin", "5", "00000sem gtin"}, // only the upper-case text is the marker
    };
    // Streams the manufacturer code with each failure so the broken case is named.
    for (const auto &c : cases)
        EXPECT_EQ(SoftCom::codigoProduto(QString::fromUtf8(c.fabricante), QLatin1String(c.codigo)),
                  QLatin1String(c.resultado))
            << c.fabricante;
    // A phone of 12 characters passes unchanged.
    EXPECT_EQ(SoftCom::telefone(QStringLiteral("(11)3333-444")), QStringLiteral("(11)3333-444"));
    // For '0(11)3333-4444' the expected value is '(11)3333-444': the text after the leading zero,
    // cut to 12 characters.
    EXPECT_EQ(SoftCom::telefone(QStringLiteral("0(11)3333-4444")), QStringLiteral("(11)3333-4444").left(12));
}

TEST_F(SoftComRun, ConvertsGroupsPersonsAndProductsRowForRow)
{
    // Earlier target rows: a sale and its item, person 3, product 0, and product 1 with a barcode
    // and a supplier link. After the run only product 0 is left of these; the sales, person 3,
    // product 1 and its code and link rows are gone.
    ts::execAll(tgt, {QStringLiteral("INSERT INTO SAIDA (ID, NUMERO) VALUES (5, 5)"),
                      QStringLiteral("INSERT INTO SAIDA_PRODUTO (ID_SAIDA, ID_PRODUTO) VALUES (5, 1)"),
                      QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (3, 'ANTIGO')"),
                      QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (0, '', 'NENHUM')"),
                      QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (1, '1', 'VELHO')"),
                      QStringLiteral("INSERT INTO PRODUTO_CODIGO (ID_PRODUTO, CODIGO) VALUES (1, '789')"),
                      QStringLiteral("INSERT INTO PRODUTO_FORNECEDOR (ID_PESSOA, ID_PRODUTO) VALUES (3, 1)")});

    insert(src, QStringLiteral("GRP"), {QStringLiteral("GRP_COD"), QStringLiteral("GRP_DESCRI")}, {4, QStringLiteral("BEBIDAS")});
    // A group with an empty description is still written, with DESCRICAO ''.
    insert(src, QStringLiteral("GRP"), {QStringLiteral("GRP_COD"), QStringLiteral("GRP_DESCRI")}, {6, QStringLiteral("")});
    // Supplier 7 has every column set, to check each mapping and cut. FORNECEDOR and FANTASIA of
    // 70 characters land as 60 and BAIRRO of 60 as 50. The phone becomes CEL1 '(11)3333-444',
    // PontoReferencia goes to COMPLEMENTO, and cPais 1058 also gives PAIS 'BRASIL'.
    insert(src, QStringLiteral("FORNECEDORES"),
           {QStringLiteral("Código do Fornecedor"), QStringLiteral("CGC/CPF"), QStringLiteral("FORNECEDOR"), QStringLiteral("FANTASIA"), QStringLiteral("FONE1"), QStringLiteral("Endereço"), QStringLiteral("CEP"),
            QStringLiteral("BAIRRO"), QStringLiteral("CIDADE"), QStringLiteral("Insc Estadual"), QStringLiteral("cCidade"), QStringLiteral("cPais"), QStringLiteral("UF"), QStringLiteral("PontoReferencia"),
            QStringLiteral("TipoPessoa")},
           {7, QStringLiteral("11222333000144"), QStringLiteral("F").repeated(70), QStringLiteral("G").repeated(70), QStringLiteral("0(11)3333-4444"), QStringLiteral("RUA DAS ÁGUAS"),
            QStringLiteral("01000-000"), QStringLiteral("B").repeated(60), QStringLiteral("SÃO PAULO"), QStringLiteral("ISENTO"), QStringLiteral("3550308"), QStringLiteral("1058"), QStringLiteral("SP"),
            QStringLiteral("PRÓXIMO AO POSTO"), QStringLiteral("J")});
    // This supplier has the same document as supplier 7; 7 is kept and 8 is absent from the
    // persons checked below.
    fornecedor(src, 8, QStringLiteral("11222333000144"), QStringLiteral("MESMO DOCUMENTO"));
    // Empty document and empty kind: it is written anyway, with CNPJ '' and TIPO_PESSOA 1.
    fornecedor(src, 9, QStringLiteral(""), QStringLiteral("SEM DOC 1"), QStringLiteral(""));
    // NULL document and kind: it is written as well, with CNPJ '' and TIPO_PESSOA 1, so suppliers
    // 9 and 10 are not treated as duplicates of each other.
    fornecedor(src, 10, QVariant(), QStringLiteral("SEM DOC 2"), QVariant());
    // Document '99' with kind J ends as TIPO_PESSOA 2, and the mixed-case name is kept as it is.
    // Product 30 finds this supplier by a lower-case name.
    fornecedor(src, 11, QStringLiteral("99"), QStringLiteral("Distribuidora Norte"));
    // Customer 1 has every column set. Razão Social gives NOME and Nome do Cliente gives FANTASIA.
    // The 15-character phone keeps its first 12, '(11)99999-88', and the 60-character Contato is
    // cut to 50. Both dates carry over, and the billing columns fill the _COB fields.
    insert(src, QStringLiteral("Cadastro de Clientes"),
           {QStringLiteral("Código do Cliente"), QStringLiteral("CGC"), QStringLiteral("Razão Social"), QStringLiteral("Nome do Cliente"), QStringLiteral("Fone Resid"), QStringLiteral("Endereço"),
            QStringLiteral("CEP"), QStringLiteral("BAIRRO"), QStringLiteral("CIDADE"), QStringLiteral("Datanasc"), QStringLiteral("Dt Cadastro"), QStringLiteral("Inscrição Estadual"), QStringLiteral("cCidade"),
            QStringLiteral("cPais"), QStringLiteral("UF"), QStringLiteral("Contato"), QStringLiteral("endcob"), QStringLiteral("cepcob"), QStringLiteral("bairrocob"), QStringLiteral("cidcob"), QStringLiteral("ufcob"),
            QStringLiteral("Pessoa")},
           {1, QStringLiteral("12345678901"), QStringLiteral("MARIA JOSÉ"), QStringLiteral("MARIA"), QStringLiteral("(11)99999-88887"), QStringLiteral("AV. C"), QStringLiteral("02000-000"), QStringLiteral("BELA VISTA"),
            QStringLiteral("SANTOS"), QStringLiteral("1980-07-09"), QStringLiteral("2015-01-20"), QStringLiteral(""), QStringLiteral("3548500"), QStringLiteral("1058"), QStringLiteral("SP"), QStringLiteral("K").repeated(60),
            QStringLiteral("RUA COB"), QStringLiteral("03000-000"), QStringLiteral("MOOCA"), QStringLiteral("SÃO PAULO"), QStringLiteral("SP"), QStringLiteral("F")});
    // This customer shares supplier 7's document and is still written, as id 13. It gets
    // TIPO_PESSOA 2 although its Pessoa is empty, and no dates since none are given.
    cliente(src, 2, QStringLiteral("11222333000144"), QStringLiteral("CLIENTE COM DOC DE FORNECEDOR"), QStringLiteral(""));
    // Code 0 is skipped, so no person row comes from it.
    cliente(src, 0, QStringLiteral("0"), QStringLiteral("CLIENTE ZERO FICA DE FORA"));

    // Group 'bebidas ' and supplier 'distribuidora norte' differ from the stored names only in
    // case and a trailing space. They resolve to group 4 and supplier 11.
    mercadoria(src, 30, QStringLiteral("7891000100103"), QStringLiteral("bebidas "), QStringLiteral("distribuidora norte"));
    // The unknown group and supplier give 0 for both ids. ' SEM GTIN ' gives code 0000000000031,
    // while REFERENCIA_PADRAO keeps the raw text with its spaces.
    mercadoria(src, 31, QStringLiteral(" SEM GTIN "), QStringLiteral("SEM GRUPO"), QStringLiteral("NINGUÉM"));
    // A NULL manufacturer code gives code 0000000000032 and REFERENCIA_PADRAO ''.
    mercadoria(src, 32, QVariant(), QStringLiteral(""), QStringLiteral(""));

    SoftCom::converter(src, tgt, noProgress());

    // The sales tables are emptied even though the source has no sales.
    EXPECT_EQ(ts::count(tgt, QStringLiteral("SAIDA")), 0);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("SAIDA_PRODUTO")), 0);
    // Both groups get CANCELADO 'N' and 0 for section and printer.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, DESCRICAO, CANCELADO, ID_SECAO, ID_IMPRESSORA FROM GRUPO ORDER BY ID")),
              (QList<QVariantList>{{4, QStringLiteral("BEBIDAS"), QStringLiteral("N"), 0, 0}, {6, QStringLiteral(""), QStringLiteral("N"), 0, 0}}));

    // Suppliers keep their codes, one per document; persons without one are all written.
    // Customers get ids from the sequence and are not checked against the suppliers.
    const auto pessoas = ts::rows(chk, QStringLiteral("SELECT ID, CNPJ, NOME, C, F, TIPO_PESSOA FROM PESSOA ORDER BY ID"));
    // Six persons remain: suppliers 7, 9, 10 and 11 (8 dropped for its document) and customers 12
    // and 13 (code 0 skipped); seeded person 3 is gone. The count is asserted so the indexing
    // below stays in range.
    ASSERT_EQ(pessoas.size(), 6);
    // The supplier name keeps the first 60 of its 70 characters, and C 'N' with F 'S' marks a
    // supplier.
    EXPECT_EQ(pessoas[0], (QVariantList{7, QStringLiteral("11222333000144"), QStringLiteral("F").repeated(60), QStringLiteral("N"), QStringLiteral("S"), 2}));
    EXPECT_EQ(pessoas[1], (QVariantList{9, QStringLiteral(""), QStringLiteral("SEM DOC 1"), QStringLiteral("N"), QStringLiteral("S"), 1}));
    EXPECT_EQ(pessoas[2], (QVariantList{10, QStringLiteral(""), QStringLiteral("SEM DOC 2"), QStringLiteral("N"), QStringLiteral("S"), 1}));
    EXPECT_EQ(pessoas[3], (QVariantList{11, QStringLiteral("99"), QStringLiteral("Distribuidora Norte"), QStringLiteral("N"), QStringLiteral("S"), 2}));
    // Customers follow the highest supplier code, 11, taking ids 12 and 13, with C 'S' and F 'N'.
    EXPECT_EQ(pessoas[4], (QVariantList{12, QStringLiteral("12345678901"), QStringLiteral("MARIA JOSÉ"), QStringLiteral("S"), QStringLiteral("N"), 1}));
    EXPECT_EQ(pessoas[5], (QVariantList{13, QStringLiteral("11222333000144"), QStringLiteral("CLIENTE COM DOC DE FORNECEDOR"), QStringLiteral("S"), QStringLiteral("N"), 2}));

    // A supplier's DT_CADASTRO is the day of the run, since the source supplier table has no such
    // date. CONTATO and CEP_COB come back as '' rather than NULL.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT FANTASIA, CEL1, LOGRADOURO, CEP, BAIRRO, CIDADE, COMPLEMENTO, INSCRICAO_ESTADUAL, "
                                           "COD_MUNICIPIO, COD_PAIS, PAIS, UF, DT_CADASTRO, CONTATO, CEP_COB FROM PESSOA WHERE ID = 7")),
              (QList<QVariantList>{{QStringLiteral("G").repeated(60), QStringLiteral("(11)3333-444"), QStringLiteral("RUA DAS ÁGUAS"), QStringLiteral("01000-000"),
                                    QStringLiteral("B").repeated(50), QStringLiteral("SÃO PAULO"), QStringLiteral("PRÓXIMO AO POSTO"), QStringLiteral("ISENTO"), QStringLiteral("3550308"),
                                    QStringLiteral("1058"), QStringLiteral("BRASIL"), QStringLiteral("SP"), QDate::currentDate(), QStringLiteral(""), QStringLiteral("")}}));
    // Read through tgt and tested with isNull: a supplier gets no birth date.
    EXPECT_TRUE(ts::scalar(tgt, QStringLiteral("SELECT DT_NASCIMENTO FROM PESSOA WHERE ID = 7")).isNull());
    // Customer 12's billing columns come straight from endcob, cepcob, bairrocob, cidcob and
    // ufcob. COMPLEMENTO is '', since the customer table has no reference-point column.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT FANTASIA, CEL1, LOGRADOURO, DT_NASCIMENTO, DT_CADASTRO, CONTATO, LOGRADOURO_COB, "
                                           "CEP_COB, BAIRRO_COB, CIDADE_COB, UF_COB, COMPLEMENTO FROM PESSOA WHERE ID = 12")),
              (QList<QVariantList>{{QStringLiteral("MARIA"), QStringLiteral("(11)99999-88"), QStringLiteral("AV. C"), QDate(1980, 7, 9), QDate(2015, 1, 20),
                                    QStringLiteral("K").repeated(50), QStringLiteral("RUA COB"), QStringLiteral("03000-000"), QStringLiteral("MOOCA"), QStringLiteral("SÃO PAULO"), QStringLiteral("SP"),
                                    QStringLiteral("")}}));
    // A customer with no dates in the source gets NULL for both, not the run date that suppliers
    // get.
    EXPECT_EQ(ts::rows(tgt, QStringLiteral("SELECT COUNT(*) FROM PESSOA WHERE ID = 13 AND DT_CADASTRO IS NULL AND DT_NASCIMENTO IS NULL")),
              (QList<QVariantList>{{1}}));

    // Products: group and supplier found by name as the server compares them, the code
    // from the manufacturer's code or the product's own.
    const QString nome = QStringLiteral("Água Mineral 500ml ").repeated(3).left(50);
    // Products keep their source code as ID. ID_GRUPO and ID_FORNECEDOR are 0, not NULL, when a
    // name finds nothing.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT ID, ID_GRUPO, ID_FORNECEDOR, CODIGO, NOME, REFERENCIA_PADRAO FROM PRODUTOS "
                                           "WHERE ID > 0 ORDER BY ID")),
              (QList<QVariantList>{{30, 4, 11, QStringLiteral("7891000100103"), nome, QStringLiteral("7891000100103")},
                                   {31, 0, 0, QStringLiteral("0000000000031"), nome, QStringLiteral(" SEM GTIN ")},
                                   {32, 0, 0, QStringLiteral("0000000000032"), nome, QStringLiteral("")}}));
    // Product 30 in full. UND becomes UN, and the purchase price 1.1275 fills both PRECO_COMPRA
    // and CUSTO_TOTAL. Pis and Cofins each fill both their credit and debit columns, and stock
    // 48.5 fills both LOJA and ESTOQUE. CST 000, CSOSN 102, CFOPs 5102 and 6202, and RENDIMENTO 1
    // are fixed values that the source does not supply.
    EXPECT_EQ(ts::rows(chk, QStringLiteral("SELECT PRECO_VENDA, PRECO_COMPRA, CUSTO_TOTAL, CUSTO_LIQUIDO, CUSTO_MEDIO, MARKUP, "
                                           "PRECO_SUGERIDO, UNIDADE, NCM, CEST, ICMSSAIDA, PISCREDITO, PISDEBITO, COFINSCREDITO, "
                                           "COFINSDEBITO, CST, CSOSN, CFOP_NFCE, CFOP_DEVOLUCAO_SAIDA_EXTERNA, LOJA, ESTOQUE, TEMPORARIO, "
                                           "RENDIMENTO, DT_CADASTRO, ATIVO FROM PRODUTOS WHERE ID = 30")),
              (QList<QVariantList>{{2.49, 1.1275, 1.1275, 0.0, 0.0, 120.84, 2.5, QStringLiteral("UN"), QStringLiteral("22011000"), QStringLiteral("0300100"), 18.0,
                                    1.65, 1.65, 7.6, 7.6, QStringLiteral("000"), QStringLiteral("102"), QStringLiteral("5102"), QStringLiteral("6202"), 48.5, 48.5, 0.0, 1.0,
                                    QDate(2022, 3, 15), QStringLiteral("S")}}));
    EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT NOME FROM PRODUTOS WHERE ID = 0")).toString(), QStringLiteral("NENHUM")); // row 0 stays
    // Product codes and supplier links are emptied, and nothing is written back into them.
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTO_CODIGO")), 0);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTO_FORNECEDOR")), 0);
    // Each sequence is set one past the highest id written: group 6 gives 7, person 13 gives 14
    // and product 32 gives 33. Each nextval is read once, because every call advances the
    // sequence.
    EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT nextval('grupo_id_seq')")).toInt(), 7);
    EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT nextval('pessoa_id_seq')")).toInt(), 14);
    EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT nextval('produtos_id_seq')")).toInt(), 33);
}

// The products table is rebuilt with only its code and name, so reading it must fail. The run
// throws DbError with a message, and the seeded sale and person 3 are still there, which shows the
// source is read before anything is deleted.
TEST_F(SoftComRun, MissingColumnDeletesNothing)
{
    ts::execAll(tgt, {QStringLiteral("INSERT INTO SAIDA (ID, NUMERO) VALUES (5, 5)"), QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (3, 'ANTIGO')")});
    ts::execAll(src, {QStringLiteral("DROP TABLE [Cadastro de mercadorias]"),
                      QStringLiteral("CREATE TABLE [Cadastro de mercadorias] ([Código da Mercadoria] INTEGER, Mercadoria VARCHAR(80))")});
    // Uses try/catch instead of EXPECT_THROW so the error text can be checked as well.
    try {
        SoftCom::converter(src, tgt, noProgress());
        FAIL() << "expected the missing columns to stop the run";
    } catch (const DbError &e) {
        EXPECT_FALSE(e.text().isEmpty());
    }
    EXPECT_EQ(ts::count(tgt, QStringLiteral("SAIDA")), 1);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PESSOA")), 1);
}

// Group code 2 appears twice, and the run throws. Groups 1 and 2, inserted before the clash, stay,
// and group 3 is never written. The persons are already deleted and supplier 1 never arrives, so
// the deletes run first and the group rows are not undone.
TEST_F(SoftComRun, DuplicateGroupEndsTheRunAfterTheDeletes)
{
    ts::exec(tgt, QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (3, 'ANTIGO')"));
    for (int cod : {1, 2, 2, 3}) insert(src, QStringLiteral("GRP"), {QStringLiteral("GRP_COD"), QStringLiteral("GRP_DESCRI")}, {cod, QStringLiteral("G%1").arg(cod)});
    fornecedor(src, 1, QStringLiteral("1"), QStringLiteral("NÃO CHEGA A SER ESCRITO"));
    EXPECT_THROW(SoftCom::converter(src, tgt, noProgress()), DbError);
    EXPECT_EQ(ts::rows(tgt, QStringLiteral("SELECT ID FROM GRUPO ORDER BY ID")), (QList<QVariantList>{{1}, {2}}));
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PESSOA")), 0);
}

TEST(SoftComWindow, WindowsLoginToTheNamedInstance)
{
    // A QApplication must exist before any widget is built.
    ts::qtApp();
    ts::useTestSettings();
    // rec collects the messages the window shows and holds the file answers queued below.
    MessageRecorder rec;
    TfrmImportadorSoftCom w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Importador SoftCom"));
    auto *host = w.findChild<QLineEdit *>(QStringLiteral("edtHostBm"));
    auto *banco = w.findChild<QLineEdit *>(QStringLiteral("edtBancoBm"));
    // The host field's default names the SQLEXPRESS instance; the actual text is printed on
    // failure.
    EXPECT_TRUE(host->text().endsWith(QStringLiteral("\\SQLEXPRESS"))) << host->text().toStdString();
    // User and password are hidden for the Windows login, while the target database's password
    // field stays visible.
    EXPECT_FALSE(w.findChild<QLineEdit *>(QStringLiteral("edtUsuarioBm"))->isVisibleTo(&w));
    EXPECT_FALSE(w.findChild<QLineEdit *>(QStringLiteral("edtSenhaBm"))->isVisibleTo(&w));
    EXPECT_TRUE(w.findChild<QLineEdit *>(QStringLiteral("edtSenhaNorvadeck"))->isVisibleTo(&w));
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lbl5"))->text(), QStringLiteral("Não Conectado"));

    // "..." does nothing; the start button does nothing before "Conectar".
    rec.fileAnswers = {QStringLiteral("/x.db")};
    const QString antes = banco->text();
    w.findChild<QPushButton *>(QStringLiteral("btn1"))->click();
    EXPECT_EQ(banco->text(), antes);
    w.findChild<QPushButton *>(QStringLiteral("btnIniciar"))->click();
    EXPECT_TRUE(rec.messages.isEmpty());

    // What "Conectar" hands to ODBC: server and database as typed, Windows login.
    host->setText(QStringLiteral("CAIXA01\\SQLEXPRESS"));
    // A semicolon in the database name must not become a second key. The string below wraps the
    // value in braces, DATABASE={LOJA;UID=sa}, so it stays one value and no UID is added.
    banco->setText(QStringLiteral("LOJA;UID=sa"));
    // Settings are read straight from the connection group without pressing Conectar, so no server
    // is needed.
    const ConnectionSettings s = w.grpSoftCom()->settings();
    EXPECT_EQ(s.provider, QStringLiteral("SQL Server"));
    EXPECT_TRUE(s.windowsAuth);
    // The string uses the FreeTDS driver, Trusted_Connection=Yes with no UID or PWD, and a UTF-8
    // client charset.
    EXPECT_EQ(sqlServerConnectionString(s),
              QStringLiteral("DRIVER={FreeTDS};SERVER=CAIXA01\\SQLEXPRESS;DATABASE={LOJA;UID=sa};Trusted_Connection=Yes;"
                             "ClientCharset=UTF-8;"));
}
