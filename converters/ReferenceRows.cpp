#include "converters/ReferenceRows.h"

#include "core/pass/ColumnSets.h"

#define S QStringLiteral

void escreverUsuario(RowWriter &w, qint64 id, const QString &nome, const QString &cancelado)
{
    w.exec(S("INSERT INTO USUARIO (ID,NOME,SENHA,CANCELADO,ADMINISTRADOR,ID_PERFIL,ID_VENDEDOR) "
             "VALUES(:ID,:NOME,:SENHA,:CANCELADO,:ADMINISTRADOR,:ID_PERFIL,:ID_VENDEDOR)"),
           {{S("ID"), id},
            {S("NOME"), nome},
            {S("SENHA"), emptyText()},
            {S("CANCELADO"), cancelado},
            {S("ADMINISTRADOR"), S("N")},
            {S("ID_PERFIL"), 0},
            {S("ID_VENDEDOR"), 0}});
}

void escreverSecao(RowWriter &w, qint64 id, const QString &descricao)
{
    w.exec(S("INSERT INTO SECAO (ID,DESCRICAO,ELIMINADO) VALUES(:ID,:DESCRICAO,:ELIMINADO)"),
           {{S("ID"), id}, {S("DESCRICAO"), descricao}, {S("ELIMINADO"), S("N")}});
}

void escreverGrupo(RowWriter &w, qint64 id, const QString &descricao, qint64 idSecao)
{
    w.exec(S("INSERT INTO GRUPO (ID,DESCRICAO,CANCELADO,ID_SECAO,ID_IMPRESSORA) "
             "VALUES(:ID,:DESCRICAO,:CANCELADO,:ID_SECAO,:ID_IMPRESSORA)"),
           {{S("ID"), id}, {S("DESCRICAO"), descricao}, {S("CANCELADO"), S("N")}, {S("ID_SECAO"), idSecao},
            {S("ID_IMPRESSORA"), 0}});
}

void escreverFabricante(RowWriter &w, qint64 id, const QString &nome)
{
    w.exec(S("INSERT INTO FABRICANTE (ID,NOME,STATUS) VALUES(:ID,:NOME,:STATUS)"),
           {{S("ID"), id}, {S("NOME"), nome}, {S("STATUS"), S("A")}});
}

void escreverProdutoCodigo(RowWriter &w, qint64 idProduto, const QString &codigo, double multiplicador)
{
    static const QString sql = S("INSERT INTO PRODUTO_CODIGO (ID_PRODUTO,CODIGO,NOME,MULTIPLICADOR) "
                                 "VALUES(:ID_PRODUTO,:CODIGO,:NOME,:MULTIPLICADOR)");
    w.exec(sql, {{S("ID_PRODUTO"), idProduto},
                 {S("CODIGO"), codigo},
                 {S("NOME"), emptyText()},
                 {S("MULTIPLICADOR"), multiplicador}});
}

void escreverProdutoFornecedor(RowWriter &w, qint64 idPessoa, qint64 idProduto, const QString &referencia,
                               double precoCompra, double multiplicador, double divisor)
{
    static const QString sql =
        S("INSERT INTO PRODUTO_FORNECEDOR (ID_PESSOA,ID_PRODUTO,REFERENCIA,PRECO_COMPRA,MULTIPLICADOR,DIVISOR) "
          "VALUES(:ID_PESSOA,:ID_PRODUTO,:REFERENCIA,:PRECO_COMPRA,:MULTIPLICADOR,:DIVISOR)");
    w.exec(sql, {{S("ID_PESSOA"), idPessoa},
                 {S("ID_PRODUTO"), idProduto},
                 {S("REFERENCIA"), referencia},
                 {S("PRECO_COMPRA"), precoCompra},
                 {S("MULTIPLICADOR"), multiplicador},
                 {S("DIVISOR"), divisor}});
}

EntityPass passoSecao(const QString &caption, const QString &sourceSql, const QString &colunaId,
                      const QString &colunaDescricao)
{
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
    p.caption = S("GRUPO");
    p.sourceSql = sourceSql;
    p.write = [colunaId, colunaDescricao, colunaSecao](const SourceRow &r, RowWriter &w) {
        escreverGrupo(w, r.integer(colunaId), r.text(colunaDescricao), colunaSecao.isEmpty() ? 0 : r.integer(colunaSecao));
    };
    return p;
}

EntityPass passoFabricante(const QString &sourceSql, const QString &colunaId, const QString &colunaNome)
{
    EntityPass p;
    p.caption = S("FABRICANTE");
    p.sourceSql = sourceSql;
    p.write = [colunaId, colunaNome](const SourceRow &r, RowWriter &w) {
        escreverFabricante(w, r.integer(colunaId), r.text(colunaNome));
    };
    return p;
}

void pularIdsExistentes(EntityPass &pass, const QString &tabela, const QString &colunaId)
{
    pass.existingKeysSql = S("SELECT ID FROM ") + tabela;
    pass.keyOf = [colunaId](const SourceRow &r) { return QString::number(r.integer(colunaId)); };
}
