#pragma once
// The reference rows several converters write with the foreign system's own ids: users,
// sections, groups and manufacturers, each with the product database's fixed values
// (not cancelled, active, no printer, no profile, an empty password).
#include "core/pass/Pass.h"

void escreverUsuario(RowWriter &w, qint64 id, const QString &nome, const QString &cancelado);
void escreverSecao(RowWriter &w, qint64 id, const QString &descricao);
void escreverGrupo(RowWriter &w, qint64 id, const QString &descricao, qint64 idSecao);
void escreverFabricante(RowWriter &w, qint64 id, const QString &nome);
