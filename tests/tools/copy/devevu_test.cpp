// The person, pet and service-order merge between product databases.
#include "tests/tools/copy/CopyFixture.h"
#include "ZoneGuard.h"

#include "core/db/Connection.h"
#include "core/ui/Messages.h"
#include "tools/copy/ImportarDevevuJob.h"
#include "tools/copy/UfrmImportarDevevu.h"

using namespace copyfx;

namespace {

// The C column is always 'S'; the name is read as UTF-8, the phone and cancel flag as Latin-1.
void pessoa(QSqlDatabase db, int id, const char *nome, const char *cel, const char *cancelado = "N")
{
    ts::exec(db, QStringLiteral("INSERT INTO PESSOA (ID, NOME, CEL1, CANCELADO, C) VALUES (?, ?, ?, ?, 'S')"),
             {id, QString::fromUtf8(nome), QString::fromLatin1(cel), QString::fromLatin1(cancelado)});
}

void pet(QSqlDatabase db, int id, int pessoa, const char *nome)
{
    ts::exec(db, QStringLiteral("INSERT INTO PET (ID, ID_PESSOA, NOME, ESPECIE) VALUES (?, ?, ?, 'CAO')"),
             {id, pessoa, QString::fromUtf8(nome)});
}

void produto(QSqlDatabase db, int id, const char *codigo, const char *nome, const char *unidade = nullptr)
{
    // A null unidade binds a null typed as QString, so the column gets SQL NULL rather than an
    // empty text.
    ts::exec(db, QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME, PRECO_VENDA, UNIDADE) VALUES (?, ?, ?, 10.25, ?)"),
             {id, QString::fromLatin1(codigo), QString::fromUtf8(nome),
              unidade ? QVariant(QString::fromLatin1(unidade)) : QVariant(QMetaType(QMetaType::QString))});
}

// Total, entry date and report are fixed so copied values can be compared exactly.
void os(QSqlDatabase db, int id, int pessoa, int status, int atendente, int pet)
{
    ts::exec(db,
             QStringLiteral("INSERT INTO OS (ID, ID_PESSOA, ID_STATUS, ID_ATENDENTE, ID_PET, TOTAL, DT_ENTRADA, LAUDO) "
                            "VALUES (?, ?, ?, ?, ?, 33.3333, '2018-11-04', 'ok')"),
             {id, pessoa, status, atendente, pet});
}

void osItem(QSqlDatabase db, int id, int os, const char *codigo, const char *qtd = "1")
{
    // The quantity is passed as text and cast to numeric, so a value like "5000" reaches the
    // destination's check constraint.
    ts::exec(db,
             QStringLiteral("INSERT INTO OS_PRODUTOS (ID, ID_OS, CODIGO, QUANTIDADE, VALOR, TOTAL) "
                            "VALUES (?, ?, ?, CAST(? AS numeric), 2.5, 2.5)"),
             {id, os, QString::fromLatin1(codigo), QString::fromLatin1(qtd)});
}

} // namespace

using DevevuTest = TwoProductDbs;

TEST(CodigoOrigem, TakesNinetyNineInPlaceOfTheFirstTwoCharacters)
{
    // The first two characters become "99" and the result is cut to 17 characters; the
    // 20-character code keeps its characters 3 to 17 after the "99", and a one-character code
    // gives just "99".
    EXPECT_EQ(codigoOrigem(QStringLiteral("0012345678901")), QStringLiteral("9912345678901"));
    EXPECT_EQ(codigoOrigem(QStringLiteral("9912345678901")), QStringLiteral("9912345678901"));
    EXPECT_EQ(codigoOrigem(QStringLiteral("7")), QStringLiteral("99"));
    EXPECT_EQ(codigoOrigem(QStringLiteral("12345678901234567890")), QStringLiteral("99345678901234567"));
    EXPECT_TRUE(codigoOrigem(QString()).isNull());
}

TEST_F(DevevuTest, MergesPersonsPetsAndOrdersIntoTheDestination)
{
    // Origin: a customer with a phone the destination knows, one without a phone, a cancelled one.
    pessoa(origem, 1, "ANA DA SILVA", "11999990000");
    // A blank phone is never matched to a destination person.
    pessoa(origem, 2, "SEM FONE", "");
    // Cancelled: this person's pet FORA and order 9 must not be carried.
    pessoa(origem, 3, "CANCELADA", "11888880000", "S");
    pet(origem, 1, 1, "REX");
    pet(origem, 2, 1, "MIA");
    pet(origem, 3, 3, "FORA");
    // The status name is padded with spaces; with r.status at 0 and order 7 ending on destination
    // status 5, the names are matched after trimming.
    ts::execAll(origem, {QStringLiteral("INSERT INTO STATUS (ID, NOME, COR) VALUES (1, ' ABERTO ', NULL)"),
                         QStringLiteral("INSERT INTO ATENDENTE (ID, NOME, COMISSAO) VALUES (1, 'JOANA', 2.5)")});
    // Codes become 99-prefixed in the destination; the first one already exists there as product
    // 80.
    produto(origem, 1, "0012345678901", "RACAO");
    produto(origem, 2, "0055555555555", "BANHO", "SV");
    produto(origem, 3, "0066666666666", "SEM UNIDADE");
    os(origem, 7, 1, 1, 1, 1);  // status and attendant the origin holds, pet REX
    os(origem, 8, 1, 0, 99, 0); // none of them: 0, and no empty rows
    osItem(origem, 1, 7, "0012345678901");
    osItem(origem, 2, 7, "0055555555555");
    osItem(origem, 3, 7, "0077777777777"); // in neither database
    osItem(origem, 4, 8, "0066666666666");
    os(origem, 9, 3, 1, 1, 3); // of the cancelled person: not carried

    // Destination: the same phone, a blank phone, REX already there, its own orders.
    pessoa(destino, 50, "ANA", "11999990000");
    // Both blank-phone persons end up as separate rows in the destination.
    pessoa(destino, 51, "OUTRO SEM FONE", "");
    // The destination already has REX for person 50, so only MIA is added and r.pets is 1.
    pet(destino, 60, 50, "REX");
    // Payment 72 belongs to destination order 70 and is deleted with it; payment 73 has ID_OS 0
    // and stays.
    ts::execAll(destino, {QStringLiteral("INSERT INTO STATUS (ID, NOME) VALUES (5, 'ABERTO')"),
                          QStringLiteral("INSERT INTO OS (ID, ID_PESSOA) VALUES (70, 51)"),
                          QStringLiteral("INSERT INTO OS_PRODUTOS (ID, ID_OS) VALUES (71, 70)"),
                          QStringLiteral("INSERT INTO TP_FINALIZACAO (ID, ID_OS, VALOR) VALUES (72, 70, 1), (73, 0, 2)")});
    produto(destino, 80, "9912345678901", "RACAO NO DESTINO");
    // Items whose code exists in neither database are linked to this product, as item 3 shows
    // below.
    produto(destino, 81, "0000TXENTREGA", "TAXA DE ENTREGA");

    // One person (the phoneless one; the other joins by phone), one pet, orders 7 and 8, four
    // items, no status, one attendant, and two new products for the service and the unitless item.
    const DevevuResult r = importarDevevu(origem, destino);
    EXPECT_EQ(r.pessoas, 1);
    EXPECT_EQ(r.pets, 1);
    EXPECT_EQ(r.ordens, 2);
    EXPECT_EQ(r.itens, 4);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.atendentes, 1);
    EXPECT_EQ(r.produtos, 2);

    // The customer without a phone is added, not joined to the destination's.
    EXPECT_EQ(textRows(destino, QStringLiteral("SELECT NOME, CEL1 FROM PESSOA ORDER BY NOME")),
              (QStringList{QStringLiteral("ANA|11999990000"), QStringLiteral("OUTRO SEM FONE|"), QStringLiteral("SEM FONE|")}));
    EXPECT_EQ(textRows(destino, QStringLiteral("SELECT ID_PESSOA, NOME FROM PET ORDER BY NOME")),
              (QStringList{QStringLiteral("50|MIA"), QStringLiteral("50|REX")}));
    // The commission comes out with four decimals, as the destination column renders it.
    EXPECT_EQ(textRows(destino, QStringLiteral("SELECT NOME, COMISSAO::text FROM ATENDENTE")),
              QStringList{QStringLiteral("JOANA|2.5000")});
    EXPECT_EQ(ts::count(destino, QStringLiteral("STATUS")), 1);

    // The destination's own orders and their payments are gone; other payments stay.
    EXPECT_EQ(textRows(destino, QStringLiteral("SELECT ID FROM TP_FINALIZACAO")), QStringList{QStringLiteral("73")});
    // The attendant's ID is read back because the destination assigns it.
    const qint64 joana = ts::scalar(destino, QStringLiteral("SELECT ID FROM ATENDENTE")).toLongLong();
    // Order 7 points at person 50, status 5, the new attendant and pet 60; order 8 keeps 0 for
    // each missing reference.
    EXPECT_EQ(textRows(destino, QStringLiteral("SELECT ID_PESSOA, ID_STATUS, ID_ATENDENTE, ID_PET, TOTAL::text, "
                                               "DT_ENTRADA::text, LAUDO FROM OS ORDER BY ID")),
              (QStringList{QStringLiteral("50|5|%1|60|33.3333|2018-11-04|ok").arg(joana),
                           QStringLiteral("50|0|0|0|33.3333|2018-11-04|ok")}));
    // Each item's code is rewritten and its ID_PRODUTO links it to a destination product.
    const QStringList itens = textRows(destino, QStringLiteral(
                                                    "SELECT i.CODIGO, p.CODIGO, p.NOME, p.UNIDADE FROM OS_PRODUTOS i LEFT JOIN PRODUTOS p ON p.ID = i.ID_PRODUTO "
                                                    "ORDER BY i.ID"));
    // A new product with no unidade gets "UN", the service keeps "SV", and existing product 80
    // keeps NULL.
    EXPECT_EQ(itens, (QStringList{QStringLiteral("9912345678901|9912345678901|RACAO NO DESTINO|<null>"),
                                  QStringLiteral("9955555555555|9955555555555|BANHO|SV"),
                                  QStringLiteral("9977777777777|0000TXENTREGA|TAXA DE ENTREGA|<null>"),
                                  QStringLiteral("9966666666666|9966666666666|SEM UNIDADE|UN")}));
    // The origin is read, not changed.
    EXPECT_EQ(textRows(origem, QStringLiteral("SELECT CODIGO FROM PRODUTOS ORDER BY ID")),
              (QStringList{QStringLiteral("0012345678901"), QStringLiteral("0055555555555"), QStringLiteral("0066666666666")}));

    // A second run finds the persons with a phone and the pets, and replaces the orders.
    const DevevuResult again = importarDevevu(origem, destino);
    // Nothing is added again, and orders and items are replaced rather than doubled; the matched
    // phone still appears once.
    EXPECT_EQ(again.pets, 0);
    EXPECT_EQ(again.produtos, 0);
    EXPECT_EQ(again.atendentes, 0);
    EXPECT_EQ(ts::count(destino, QStringLiteral("OS")), 2);
    EXPECT_EQ(ts::count(destino, QStringLiteral("OS_PRODUTOS")), 4);
    EXPECT_EQ(ts::scalar(destino, QStringLiteral("SELECT COUNT(*) FROM PESSOA WHERE CEL1 = '11999990000'")).toInt(), 1);
}

TEST_F(DevevuTest, AnErrorNamesTheOrderAndLeavesNothingOfItsPerson)
{
    // The constraint makes order 7's 5000-unit item fail on insert.
    ts::exec(destino, QStringLiteral("ALTER TABLE OS_PRODUTOS ADD CONSTRAINT qtd_plausivel CHECK (QUANTIDADE < 1000)"));
    pessoa(origem, 1, "PRIMEIRA", "1");
    os(origem, 6, 1, 0, 0, 0);
    osItem(origem, 1, 6, "1");
    // The second person, her pet and order 7 fail together; the first person and order 6 must
    // remain.
    pessoa(origem, 2, "SEGUNDA", "2");
    pet(origem, 1, 2, "TOTO");
    os(origem, 7, 2, 0, 0, 0);
    osItem(origem, 2, 7, "1", "5000");
    try {
        importarDevevu(origem, destino);
        FAIL() << "the check constraint must stop the run";
    } catch (const DbError &e) {
        // The message begins with the failing order's origin ID.
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("OS com erro: 7 - "))) << e.text().toStdString();
    }
    // Only the first person remains: the second's person, pet and order were rolled back.
    EXPECT_EQ(textRows(destino, QStringLiteral("SELECT NOME FROM PESSOA")), QStringList{QStringLiteral("PRIMEIRA")});
    EXPECT_EQ(ts::count(destino, QStringLiteral("PET")), 0);
    EXPECT_EQ(ts::count(destino, QStringLiteral("OS")), 1);

    // Before any order is read, the error says 0.
    ts::exec(origem, QStringLiteral("ALTER TABLE PET DROP COLUMN COR"));
    try {
        importarDevevu(origem, destino);
        FAIL() << "the missing column must stop the run";
    } catch (const DbError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("OS com erro: 0 - Faltam na base de origem: PET.COR"));
    }
    // The failed run left the destination's single order in place.
    EXPECT_EQ(ts::count(destino, QStringLiteral("OS")), 1);
}

// The times of a pet's and a status's cancelling, an order and its item, as the layout keeps them (a
// time of day) and as databases that keep a timestamp there: each goes in as the
// destination's column holds it, dates in the shops' daylight-saving gap included.
TEST(DevevuTimes, GoInAsTheirDestinationColumnsHoldThem)
{
    ts::ZoneGuard saoPaulo;
    struct Case
    {
        const char *what;
        const char *tipo; // PET and STATUS.HR_CANCELAMENTO, OS.HORA, OS_PRODUTOS.HORA on both sides
        const char *pet, *status, *ordem, *item;
    };
    // The item time carries half a second, which must survive the copy in both cases.
    const Case cases[] = {
        {"a time of day", "time", "18:05:00", "17:45:30", "08:30:00", "08:41:10.5"},
        {"a timestamp", "timestamp", "2019-02-16 23:30:00", "2018-11-04 00:15:00", "2018-11-04 00:30:00", "2018-11-04 00:41:10.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString tipo = QLatin1String(c.tipo);
        ts::ProductSchemaOptions o;
        // The same column type is used in origin and destination for all four columns.
        o.columnTypes = {{QStringLiteral("PET.HR_CANCELAMENTO"), tipo}, {QStringLiteral("STATUS.HR_CANCELAMENTO"), tipo}, {QStringLiteral("OS.HORA"), tipo}, {QStringLiteral("OS_PRODUTOS.HORA"), tipo}};
        QSqlDatabase origem = ts::pg(ts::newProductDbPg(o)), destino = ts::pg(ts::newProductDbPg(o));
        pessoa(origem, 1, "ANA DA SILVA", "11999990000");
        ts::exec(origem,
                 QStringLiteral("INSERT INTO PET (ID, ID_PESSOA, NOME, ESPECIE, STATUS, DT_CANCELAMENTO, HR_CANCELAMENTO) "
                                "VALUES (1, 1, 'REX', 'CAO', 'C', '2019-02-16', CAST(? AS %1))")
                     .arg(tipo),
                 {QString::fromLatin1(c.pet)});
        ts::exec(origem,
                 QStringLiteral("INSERT INTO STATUS (ID, NOME, CANCELADO, DT_CANCELAMENTO, HR_CANCELAMENTO) "
                                "VALUES (1, 'AGUARDANDO PECA', 'S', '2018-11-04', CAST(? AS %1))")
                     .arg(tipo),
                 {QString::fromLatin1(c.status)});
        os(origem, 7, 1, 1, 0, 1);
        // HORA is set by UPDATE because the os helper does not write it.
        ts::exec(origem, QStringLiteral("UPDATE OS SET HORA = CAST(? AS %1) WHERE ID = 7").arg(tipo), {QString::fromLatin1(c.ordem)});
        osItem(origem, 1, 7, "0012345678901");
        ts::exec(origem, QStringLiteral("UPDATE OS_PRODUTOS SET DATA = '2018-11-04', HORA = CAST(? AS %1)").arg(tipo),
                 {QString::fromLatin1(c.item)});

        const DevevuResult r = importarDevevu(origem, destino);
        EXPECT_EQ(r.ordens, 1);
        // Each value is compared as the server renders it, so a shifted hour or a lost fraction
        // shows as a mismatch.
        EXPECT_EQ(textRows(destino, QStringLiteral("SELECT HR_CANCELAMENTO::text FROM PET")), QStringList{QString::fromLatin1(c.pet)});
        EXPECT_EQ(textRows(destino, QStringLiteral("SELECT HR_CANCELAMENTO::text FROM STATUS")), QStringList{QString::fromLatin1(c.status)});
        EXPECT_EQ(textRows(destino, QStringLiteral("SELECT DT_ENTRADA::text, HORA::text FROM OS")),
                  QStringList{QStringLiteral("2018-11-04|") + QLatin1String(c.ordem)});
        EXPECT_EQ(textRows(destino, QStringLiteral("SELECT DATA::text, HORA::text FROM OS_PRODUTOS")),
                  QStringList{QStringLiteral("2018-11-04|") + QLatin1String(c.item)});
    }
}

using DevevuWindowTest = TwoProductDbsWindow;

TEST_F(DevevuWindowTest, ConnectsBothAndMerges)
{
    MessageRecorder rec;
    TfrmImportarDevevu w;
    // The window title is its form name.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("frmImportarDevevu"));
    // Before either database is connected, the button does nothing and reports nothing.
    click(&w, "Button1"); // not connected: nothing
    EXPECT_TRUE(rec.messages.isEmpty());

    pessoa(origem, 1, "ANA", "119");
    type(&w, "edtBancoOrigem", origemName);
    // btn2 connects the origin and sets lbl5; btn4 connects the destination and sets lbl10.
    click(&w, "btn2");
    EXPECT_EQ(label(&w, "lbl5"), QStringLiteral("Conectado"));
    type(&w, "edtBancoDestino", destinoName);
    click(&w, "btn4");
    EXPECT_EQ(label(&w, "lbl10"), QStringLiteral("Conectado"));
    // With both connected the merge runs; a clean run reports no message.
    click(&w, "Button1");
    EXPECT_TRUE(rec.messages.isEmpty()) << rec.last().toStdString();
    EXPECT_EQ(textRows(destino, QStringLiteral("SELECT NOME FROM PESSOA")), QStringList{QStringLiteral("ANA")});
}
