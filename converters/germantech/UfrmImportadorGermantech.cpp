/*
 * A converter window built by SaidaConverterWindow from the BM layout, pointed at the PostgreSQL
 * database atacado. Its converter hook turns the user's sales choice into Germantech::Opcoes and
 * runs the Germantech conversion between the two connections.
 */
#include "converters/germantech/UfrmImportadorGermantech.h"

#include "converters/germantech/ImportadorGermantechJob.h"

namespace {

// The window carries the BM converter's texts.
ConverterLayoutOptions fonte()
{
    ConverterLayoutOptions o;
    o.sourceTitle = QStringLiteral("BM");
    o.sourceConnection = QStringLiteral("conBM");
    o.source = ConverterLayoutOptions::Source::PostgresDatabase;
    o.sourceDatabase = QStringLiteral("atacado");
    return o;
}

} // namespace

TfrmImportadorGermantech::TfrmImportadorGermantech(QWidget *parent)
    : SaidaConverterWindow(parent, QStringLiteral("frmImportadorGermantech"), fonte())
{
}

void TfrmImportadorGermantech::converter(const SaidaEscolhida &escolha, Progress &progress)
{
    Germantech::converter(m_origem->database(), m_norvadeck->database(), escolha.como<Germantech::Opcoes>(), progress);
}
