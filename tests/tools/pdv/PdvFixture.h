/*
 * Inserts PDV rows (groups, products, sales, sale items, payments) with fixed literals for every
 * column the tests do not vary, and finds and drives named child widgets of the windows under
 * test. PdvProdutoTest gives each test a newly created PDV database and a newly created product
 * database. WindowTest wraps any such fixture so the Qt application and the test settings exist
 * before the base fixture's SetUp and before any window is built. Tests fill the source with the
 * add helpers, then call a job directly or drive a window through type, click and text.
 */
#pragma once
// Rows for the PDV tools' tests: small PDV databases and product databases on the test
// cluster, filled by the tests themselves.
#include "PdvSchema.h"
#include "QtApp.h"
#include "TestSettings.h"
#include "TestSupport.h"

#include <QDate>
#include <QLabel>
#include <QTime>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace pdvfx {

inline void addGrupo(QSqlDatabase db, int id, const QString &descricao)
{
    // ID_GRUPO takes the caller's id unchanged; CANCELADO is always 'N' and ID_IMPRESSORA always
    // 3.
    ts::exec(db, QStringLiteral("INSERT INTO GRUPO (ID_GRUPO, DESCRICAO, CANCELADO, ID_IMPRESSORA) VALUES (?, ?, 'N', 3)"),
             {id, descricao});
}

inline void addGrupos(QSqlDatabase db, int from, int to)
{
    // The range is inclusive: addGrupos(db, 1, 3) makes "GRUPO 1" to "GRUPO 3"; from greater than
    // to inserts nothing.
    for (int id = from; id <= to; ++id) addGrupo(db, id, QStringLiteral("GRUPO %1").arg(id));
}

// A PDV product; the columns left out stay NULL.
inline void addProduto(QSqlDatabase db, int id, const QString &codigo, const QString &nome, double compra, double venda,
                       int grupo = 1)
{
    // Fixed literals fill ELIMINADO, PRODBALANCA, UNIDADE, IMPRIME_COZINHA, ALIQECF, CST, LOJA and
    // DESCONTO_VENDA, which is why tests read ALIQECF back as 'T17'.
    ts::exec(db,
             QStringLiteral("INSERT INTO PRODUTOS (ID_PRODUTO, CODIGO, NOME, PRECO_COMPRA, PRECO_VENDA, ELIMINADO, "
                            "PRODBALANCA, UNIDADE, IMPRIME_COZINHA, ID_GRUPO, ALIQECF, CST, LOJA, DESCONTO_VENDA) "
                            "VALUES (?, ?, ?, ?, ?, 'N', 'N', 'UN', 'S', ?, 'T17', '000', 4, 1.5)"),
             {id, codigo, nome, compra, venda, grupo});
}

// A sale with the given number; its date and time NULL unless given.
inline int addSaida(QSqlDatabase db, int id, int numero, double total, const QDate &data = QDate(),
                    const QTime &hora = QTime())
{
    // An invalid QDate or QTime (the defaults) is bound as a null QVariant of that type, so the
    // column gets SQL NULL; ID_USUARIO is always 1 and TIPO_SAIDA 'NFCE'.
    ts::exec(db,
             QStringLiteral("INSERT INTO SAIDA (ID, NUMERO, TOTAL, CANCELADO, DATA, HORA, ID_USUARIO, TIPO_SAIDA) "
                            "VALUES (?, ?, ?, 'N', ?, ?, 1, 'NFCE')"),
             {id, numero, total, data.isValid() ? QVariant(data) : QVariant(QMetaType(QMetaType::QDate)),
              hora.isValid() ? QVariant(hora) : QVariant(QMetaType(QMetaType::QTime))});
    return id;
}

inline void addItem(QSqlDatabase db, int saida, int produto, double qtd, double preco, int ordem)
{
    // TOTAL is qtd * preco (2 × 5 gives 10). CODIGO is the product id zero-padded to 13 digits (1
    // gives "0000000000001"). The sale id is not checked against SAIDA, so an item of no sale can
    // be made.
    ts::exec(db,
             QStringLiteral("INSERT INTO SAIDA_PRODUTO (ID_SAIDA, ID_PRODUTO, QTD, PRECO, TOTAL, ORDEM, CANCELADO, "
                            "CODIGO, NOME_PRODUTO) VALUES (?, ?, ?, ?, ?, ?, 'N', ?, ?)"),
             {saida, produto, qtd, preco, qtd * preco, ordem, QStringLiteral("%1").arg(produto, 13, 10, QLatin1Char('0')),
              QStringLiteral("PRODUTO %1").arg(produto)});
}

inline void addPagamento(QSqlDatabase db, int saida, int forma, double valor)
{
    // TIPO is always 1 and TIPO_NOME 'DINHEIRO'; only the value, sale and form vary.
    ts::exec(db,
             QStringLiteral("INSERT INTO TP_FINALIZACAO (TIPO, VALOR, ID_SAIDA, TIPO_NOME, CANCELADO, ID_FORMA_PAGAMENTO) "
                            "VALUES (1, ?, ?, 'DINHEIRO', 'N', ?)"),
             {valor, saida, forma});
}

template <class T>
T *child(QWidget *w, const char *name)
{
    // Matches by objectName among all descendants of w, not only direct children.
    T *c = w->findChild<T *>(QLatin1String(name));
    // Throwing turns a missing or renamed widget into a failed test with the widget's name,
    // instead of a null dereference.
    if (!c) throw std::runtime_error(std::string("no widget ") + name);
    return c;
}

inline QString text(QWidget *w, const char *name)
{
    // A QLabel is tried first, then a QLineEdit of that name, so one call reads status labels and
    // edits alike; a name matching neither throws.
    if (auto *l = w->findChild<QLabel *>(QLatin1String(name))) return l->text();
    return child<QLineEdit>(w, name)->text();
}

inline void type(QWidget *w, const char *name, const QString &value)
{
    // setText emits textChanged but not textEdited.
    child<QLineEdit>(w, name)->setText(value);
}
inline void click(QWidget *w, const char *name)
{
    // click() emits the button's signals as a user click would; on a disabled button it does
    // nothing.
    child<QPushButton>(w, name)->click();
}

// A new PDV database and a new product database.
class PdvProdutoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The names are kept so window tests can type them into the database edits.
        pdvName = ts::newPdvDbPg();
        produtoName = ts::newProductDbPg();
        pdv = ts::pg(pdvName);
        produto = ts::pg(produtoName);
    }
    QString pdvName, produtoName;
    QSqlDatabase pdv, produto;
};

// A fixture for window tests: the application and the test settings file come first.
template <class Base>
class WindowTest : public Base
{
protected:
    void SetUp() override
    {
        // The application must exist before any QWidget is built, and both come before Base::SetUp
        // so whatever the base creates already sees them.
        ts::qtApp();
        settings = ts::useTestSettings();
        Base::SetUp();
    }
    // Whatever ts::useTestSettings returned, kept for the test.
    QString settings;
};

} // namespace pdvfx
