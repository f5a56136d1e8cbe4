#pragma once
// Flattens a folder of NF-e and NFC-e XML files into the table saida_xml (created when
// missing): one row per item of each note, beside the note's header values. Importing a
// note again replaces its rows.
#include "fiscal/xml/NotasXml.h"

class Progress;
class TNotasFiscais;

QString sqlCriarSaidaXml();
QString sqlInserirSaidaXml();

// The key a note's rows are stored under: the protocol's key, or, for a note without
// protocol, the 44 digits of its Id, so that bare notes never replace each other's rows.
QString chaveSaidaXml(const TNFe &nfe);

// The run. The table is created only when the folder holds .xml files. Throws on the first
// error, with the file's path in front of its text; the notes written before it stay.
ResumoXml importarSaidaXml(const QSqlDatabase &db, TNotasFiscais &notas, const QString &pasta,
                           Progress &progressoArquivos, Progress &progressoItens);
