#pragma once
// Turns a folder of issued NF-e and NFC-e XML files into sales of the product database:
// for each note whose key no sale carries yet, the sale header (SAIDA), one item per note
// item (SAIDA_PRODUTO) and one payment per payment whose kind FORMA_PAGAMENTO knows
// (TP_FINALIZACAO), registering the recipient and the missing products on the way and
// storing the note's XML in the sale. A file whose path contains "canc" is not read: it
// marks the sale of the key its name starts with as cancelled.
//
// Persons, products, sale keys and payment kinds are read once per run into hashes; per
// note only the writes go to the server, all in one transaction.
#include "fiscal/xml/NotasXml.h"

#include <functional>

class Progress;
class TNotasFiscais;

QString sqlInserirSaida();
// The item insert; for more than one row, one statement with a row of parameters per
// item (the names of row k end in "_k"), so that a note's items go in one statement.
QString sqlInserirSaidaProduto(int linhas = 1);
QString sqlInserirTpFinalizacao();

// True for a row the run treats as a cancellation: its trimmed path contains "canc"
// (letter case as written).
bool ehCancelamento(const ArquivoXml &arquivo);

// The run; autXml is the company number stored in AUT_XML_1. The file progress's caption
// receives "Progresso XML - " followed by each row's arquivo. A
// cancellation that fails is listed in the summary and the run goes on. Throws on any
// other error, with the file's path in front of its text; the notes written before it
// stay.
ResumoXml importarXmlSaida(const QSqlDatabase &db, TNotasFiscais &notas, const QString &pasta, const QString &autXml,
                           Progress &progressoArquivos, Progress &progressoItens);
