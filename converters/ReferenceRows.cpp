/*
 * Writes single reference rows into the product database through a RowWriter: users, sections,
 * groups, manufacturers, product codes and product-supplier links. It also wraps the section,
 * group and manufacturer writers in EntityPass objects. Each passo function captures the caller's
 * column names; for every source row it reads the id as an integer and the text with
 * SourceRow::text, then calls the matching escrever function. pularIdsExistentes adds to such a
 * pass the query of the target table's IDs and the key each source row is compared by.
 */
#include "converters/ReferenceRows.h"

#include "core/pass/ColumnSets.h"

void escreverUsuario(RowWriter &w, qint64 id, const QString &nome, const QString &cancelado)
{
    // Only the id, name and cancel flag vary; the user is never an administrator, has profile and
    // salesman 0, and gets the empty text as password.
    w.exec(QStringLiteral("INSERT INTO USUARIO (ID,NOME,SENHA,CANCELADO,ADMINISTRADOR,ID_PERFIL,ID_VENDEDOR) "
                          "VALUES(:ID,:NOME,:SENHA,:CANCELADO,:ADMINISTRADOR,:ID_PERFIL,:ID_VENDEDOR)"),
           {{QStringLiteral("ID"), id},
            {QStringLiteral("NOME"), nome},
            {QStringLiteral("SENHA"), emptyText()},
            {QStringLiteral("CANCELADO"), cancelado},
            {QStringLiteral("ADMINISTRADOR"), QStringLiteral("N")},
            {QStringLiteral("ID_PERFIL"), 0},
            {QStringLiteral("ID_VENDEDOR"), 0}});
}

void escreverSecao(RowWriter &w, qint64 id, const QString &descricao)
{
    w.exec(QStringLiteral("INSERT INTO SECAO (ID,DESCRICAO,ELIMINADO) VALUES(:ID,:DESCRICAO,:ELIMINADO)"),
           {{QStringLiteral("ID"), id}, {QStringLiteral("DESCRICAO"), descricao}, {QStringLiteral("ELIMINADO"), QStringLiteral("N")}});
}

void escreverGrupo(RowWriter &w, qint64 id, const QString &descricao, qint64 idSecao)
{
    w.exec(QStringLiteral("INSERT INTO GRUPO (ID,DESCRICAO,CANCELADO,ID_SECAO,ID_IMPRESSORA) "
                          "VALUES(:ID,:DESCRICAO,:CANCELADO,:ID_SECAO,:ID_IMPRESSORA)"),
           {{QStringLiteral("ID"), id}, {QStringLiteral("DESCRICAO"), descricao}, {QStringLiteral("CANCELADO"), QStringLiteral("N")}, {QStringLiteral("ID_SECAO"), idSecao}, {QStringLiteral("ID_IMPRESSORA"), 0}});
}

void escreverFabricante(RowWriter &w, qint64 id, const QString &nome)
{
    w.exec(QStringLiteral("INSERT INTO FABRICANTE (ID,NOME,STATUS) VALUES(:ID,:NOME,:STATUS)"),
           {{QStringLiteral("ID"), id}, {QStringLiteral("NOME"), nome}, {QStringLiteral("STATUS"), QStringLiteral("A")}});
}

void escreverProdutoCodigo(RowWriter &w, qint64 idProduto, const QString &codigo, double multiplicador)
{
    // Static, so the statement text is built on the first call and shared by all later calls.
    static const QString sql = QStringLiteral("INSERT INTO PRODUTO_CODIGO (ID_PRODUTO,CODIGO,NOME,MULTIPLICADOR) "
                                              "VALUES(:ID_PRODUTO,:CODIGO,:NOME,:MULTIPLICADOR)");
    // The code row always gets the empty text as its name; the multiplier is bound as given.
    w.exec(sql, {{QStringLiteral("ID_PRODUTO"), idProduto},
                 {QStringLiteral("CODIGO"), codigo},
                 {QStringLiteral("NOME"), emptyText()},
                 {QStringLiteral("MULTIPLICADOR"), multiplicador}});
}

void escreverProdutoFornecedor(RowWriter &w, qint64 idPessoa, qint64 idProduto, const QString &referencia,
                               double precoCompra, double multiplicador, double divisor)
{
    static const QString sql = QStringLiteral("INSERT INTO PRODUTO_FORNECEDOR (ID_PESSOA,ID_PRODUTO,REFERENCIA,PRECO_COMPRA,MULTIPLICADOR,DIVISOR) "
                                              "VALUES(:ID_PESSOA,:ID_PRODUTO,:REFERENCIA,:PRECO_COMPRA,:MULTIPLICADOR,:DIVISOR)");
    w.exec(sql, {{QStringLiteral("ID_PESSOA"), idPessoa},
                 {QStringLiteral("ID_PRODUTO"), idProduto},
                 {QStringLiteral("REFERENCIA"), referencia},
                 {QStringLiteral("PRECO_COMPRA"), precoCompra},
                 {QStringLiteral("MULTIPLICADOR"), multiplicador},
                 {QStringLiteral("DIVISOR"), divisor}});
}

EntityPass passoSecao(const QString &caption, const QString &sourceSql, const QString &colunaId,
                      const QString &colunaDescricao)
{
    // Unlike formaPagamentoPass, this pass sets no clearing statements; only the caption, the
    // source query and the write callback are filled.
    EntityPass p;
    p.caption = caption;
    p.sourceSql = sourceSql;
    p.write = [colunaId, colunaDescricao](const SourceRow &r, RowWriter &w) {
        escreverSecao(w, r.integer(colunaId), r.text(colunaDescricao));
    };
    return p;
}

EntityPass passoGrupo(const QString &sourceSql, const QString &colunaId, const QString &colunaDescricao,
                      const QString &colunaSecao)
{
    EntityPass p;
    p.caption = QStringLiteral("GRUPO");
    p.sourceSql = sourceSql;
    p.write = [colunaId, colunaDescricao, colunaSecao](const SourceRow &r, RowWriter &w) {
        // With no section column, the row's section column is not read at all and every group gets
        // section 0; otherwise the named column's integer is used.
        escreverGrupo(w, r.integer(colunaId), r.text(colunaDescricao), colunaSecao.isEmpty() ? 0 : r.integer(colunaSecao));
    };
    return p;
}

EntityPass passoFabricante(const QString &sourceSql, const QString &colunaId, const QString &colunaNome)
{
    EntityPass p;
    p.caption = QStringLiteral("FABRICANTE");
    p.sourceSql = sourceSql;
    p.write = [colunaId, colunaNome](const SourceRow &r, RowWriter &w) {
        escreverFabricante(w, r.integer(colunaId), r.text(colunaNome));
    };
    return p;
}

void pularIdsExistentes(EntityPass &pass, const QString &tabela, const QString &colunaId)
{
    // The table name is pasted into the query text, so it must be a plain table name of the
    // target; the query selects its ID column.
    pass.existingKeysSql = QStringLiteral("SELECT ID FROM ") + tabela;
    // Keys are the source id as decimal text: an id of 42 gives "42".
    pass.keyOf = [colunaId](const SourceRow &r) { return QString::number(r.integer(colunaId)); };
}
