#pragma once
// The free NF-e issuer's registration exports: a folder of XML files, one customer
// ("CLIENTE*.xml") or product ("PRODUTO*.xml") each, inserted into PESSOA and PRODUTOS
// of a product database (on Firebird), each file moved into the folder's "Processado"
// subfolder once its record is in.
//
// A file that is not well-formed XML, or that lacks the groups its record needs
// (sistema/dest, sistema/det/prod), ends the run with a message naming the file; it
// stays in the folder and the files before it stay imported and moved. A missing field
// takes its fallback. XML is read without external entities, and a file whose text,
// with the entities declared in it expanded, could pass 4 Mi characters is refused the
// same way (an export is a few kilobytes). A file whose name is already taken in
// "Processado" is moved under a free name; a move that fails ends the run with a
// message. A failing insert throws DbError.
#include "core/pass/Progress.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <stdexcept>

namespace ImportaXmlNfe {

// A file of the run that cannot be read; the message names it.
class ArquivoInvalido : public std::runtime_error
{
public:
    explicit ArquivoInvalido(const QString &text)
        : std::runtime_error(text.toStdString()) { }
};

// An element of an export: its own text and its child elements, in order.
struct No
{
    QString nome;
    QString texto;
    QList<No> filhos;
    // The first child of that name, nullptr when absent.
    const No *filho(const QString &nome) const;
};

// Reads a whole export file; throws ArquivoInvalido naming the file, line and column.
No lerXml(const QString &path);

// Parameters of the two inserts, from the export's record element (dest / det).
QVariantMap cliente(const No &dest);
QVariantMap produto(const No &det);

// Moves a file into folder/Processado (made when missing), under its own name or, when
// that is taken, under a free one; returns the new path. Throws ArquivoInvalido.
QString moverParaProcessado(const QString &arquivo);

// The whole run over a folder: customers first, then products. progress gets the
// captions "Importando Cadastro de Cliente..." and "Importando Cadastro de Produtos...".
void importar(const QString &pasta, const QSqlDatabase &db, Progress &progress);

} // namespace ImportaXmlNfe
