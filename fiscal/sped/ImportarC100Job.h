#pragma once
// Loads the C100 records (one per invoice of the period) of every SPED fiscal file of a
// folder into the product database's table saida_sped, created when missing.
#include "core/db/Sql.h"

#include <QList>
#include <QStringList>
#include <functional>

class Progress;
class SpedText;

// The statement that creates saida_sped when it is missing.
QString sqlCriarSaidaSped();
// The insert of one C100 record, with a parameter per column.
QString sqlInserirSaidaSped();

// The files the import reads: files (not folders) of the folder whose names begin with
// "SpedFiscal_" in any letter case, by name. Throws SpedError when the folder is missing.
QStringList arquivosSpedFiscal(const QString &pasta);

// Every C100 record of a file, as the insert's parameters, in file order. Throws
// SpedError naming the file and line at the first record that cannot be stored.
void lerRegistrosC100(const SpedText &arquivo, const std::function<void(const Params &)> &registro);

// The run: every file is read and checked first, so a bad line stops the run before
// anything is written; then the table is created when missing and the records are
// inserted (the table is never emptied: a second run adds the rows again). Returns the
// number of rows inserted; 0, without creating the table, when no file is found.
qint64 importarC100(const QSqlDatabase &db, const QString &pasta, Progress &progress);
