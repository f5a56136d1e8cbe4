#pragma once
// Turns the inventory records (H010) of a SPED fiscal file into stock-update statements
// for the product database, for the user to copy and run. Uses no database.
#include <QStringList>

// One statement per H010 record, in file order:
// "UPDATE PRODUTOS SET LOJA=<qtd>,ESTOQUE=<qtd> WHERE ID=<item>;". The quantity is
// written with a decimal point; an item code that is not a whole number is written as
// a quoted literal. Throws SpedError naming the file and line at the first record
// that is not whole or whose quantity is not a number; then nothing is returned.
QStringList lerArquivoH010(const QString &arquivo);
// The same, appending to comandos as the records are read, so the statements made
// before a bad line are there when the error is thrown.
void lerArquivoH010(const QString &arquivo, QStringList &comandos);
