#pragma once
// The reference rows several converters write with the foreign system's own ids: users,
// sections, groups and manufacturers, each with the product database's fixed values
// (not cancelled, active, no printer, no profile, an empty password).
#include "core/pass/Pass.h"

void escreverUsuario(RowWriter &w, qint64 id, const QString &nome, const QString &cancelado);
void escreverSecao(RowWriter &w, qint64 id, const QString &descricao);
void escreverGrupo(RowWriter &w, qint64 id, const QString &descricao, qint64 idSecao);
void escreverFabricante(RowWriter &w, qint64 id, const QString &nome);
// A product's extra code (PRODUTO_CODIGO), without a name.
void escreverProdutoCodigo(RowWriter &w, qint64 idProduto, const QString &codigo, double multiplicador);
// A product's supplier link (PRODUTO_FORNECEDOR).
void escreverProdutoFornecedor(RowWriter &w, qint64 idPessoa, qint64 idProduto, const QString &referencia,
                               double precoCompra, double multiplicador, double divisor);

// Passes that write one such row per source row: the id from an integer column, the
// text as SourceRow::text reads it. A grupo without a section column gets section 0.
EntityPass passoSecao(const QString &caption, const QString &sourceSql, const QString &colunaId,
                      const QString &colunaDescricao);
EntityPass passoGrupo(const QString &sourceSql, const QString &colunaId, const QString &colunaDescricao,
                      const QString &colunaSecao = QString());
EntityPass passoFabricante(const QString &sourceSql, const QString &colunaId, const QString &colunaNome);

// Leaves out the source rows whose id (an integer column) is already an ID of the
// target table.
void pularIdsExistentes(EntityPass &pass, const QString &tabela, const QString &colunaId);
