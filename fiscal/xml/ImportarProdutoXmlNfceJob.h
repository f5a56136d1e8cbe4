#pragma once
// Registers the contents of a folder of NF-e and NFC-e XML files in the product database:
// each note's recipient becomes a customer when its document number is not there yet,
// and each item's product is inserted, or updated from the note when the note was issued
// after the product's registration date (which then becomes the note's emission day).
#include "fiscal/xml/NotasXml.h"

class Progress;
class TNotasFiscais;

// The run over the folder's .xml files in key order. Throws on the first error, with the
// file's path in front of its text; the notes written before it stay.
ResumoXml importarProdutosXmlNfce(const QSqlDatabase &db, TNotasFiscais &notas, const QString &pasta,
                                  Progress &progressoArquivos, Progress &progressoItens);

// The update of a product from a newer note.
QString sqlAtualizarProdutoNfce();
