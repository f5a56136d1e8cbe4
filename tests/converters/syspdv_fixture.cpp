/*
 * Builds the Firebird source files and the PostgreSQL connections used by converter tests.
 * newSysPdvFile and newGdoorFile create WIN1252 Firebird files holding the source schemas and
 * return their paths. insert is the single write path: secao, grupo, produto, estoque and
 * gdoorProduto call it, filling fixed values for columns a test does not care about.
 * SysPdvTest::SetUp gives every test its own source file, its own product database, and two
 * connections to that database.
 */
#include "SysPdvFixture.h"

#include "TestSupport.h"

#include <QStringList>

namespace fx {

// Column names and types follow what the converter reads. Dropping one of them makes a run stop
// with DbError, as the missing-column test shows.
QString newSysPdvFile()
{
    // WIN1252 makes accented texts such as "SÃO JOÃO" round-trip through the conversion.
    const QString path = ts::newFirebirdFile(QStringLiteral("syspdv"), QStringLiteral("WIN1252"));
    QSqlDatabase db = ts::firebird(path);
    ts::execAll(db, {
                        QStringLiteral("CREATE TABLE SECAO (SECCOD CHAR(2), SECDES VARCHAR(40), SECSINCLD CHAR(1))"),
                        QStringLiteral("CREATE TABLE GRUPO (GRPCOD CHAR(4), GRPDES VARCHAR(40), GRPSINCLD CHAR(1), SECCOD CHAR(2))"),
                        QStringLiteral("CREATE TABLE FABRICANTE (FABCOD INTEGER, FABDES VARCHAR(40))"),
                        QStringLiteral("CREATE TABLE FORNECEDOR (FORCOD INTEGER, FORCGC VARCHAR(18), FORDES VARCHAR(60), FORTEL VARCHAR(20), "
                                       "FOREND VARCHAR(60), FOROBS VARCHAR(200), FORCEP VARCHAR(9), FORBAI VARCHAR(80), FORCID VARCHAR(80), "
                                       "FORTRANS CHAR(1), FORCGF VARCHAR(20), FORCODIBGE VARCHAR(7), FORPAIS VARCHAR(4), FOREST CHAR(2), "
                                       "FOREMAIL VARCHAR(60), FORCMP VARCHAR(40), FORFAN VARCHAR(60), FORCON VARCHAR(80), FORPFPJ CHAR(1), "
                                       "FOROPTSIM CHAR(1))"),
                        QStringLiteral("CREATE TABLE CLIENTE (CLICOD INTEGER, CLICPFCGC VARCHAR(18), CLIDES VARCHAR(60), CLITEL VARCHAR(20), "
                                       "CLITEL2 VARCHAR(20), CLIEND VARCHAR(60), CLIPNTREF VARCHAR(50), CLIOBS VARCHAR(200), CLICEP VARCHAR(9), "
                                       "CLIBAI VARCHAR(80), CLICID VARCHAR(80), CLIDTNAS DATE, CLIDTCAD DATE, CLIRGCGF VARCHAR(20), "
                                       "CLICODIGOIBGE VARCHAR(7), CLIPAIS VARCHAR(4), CLIEST CHAR(2), CLIEMAIL VARCHAR(60), CLICMP VARCHAR(40), "
                                       "CLIFAN VARCHAR(60), CLICON VARCHAR(80), CLIENDCOB VARCHAR(60), CLINUMCOB VARCHAR(10), CLICEPCOB VARCHAR(9), "
                                       "CLIBAICOB VARCHAR(50), CLICIDCOB VARCHAR(50), CLICMPCOB VARCHAR(40), CLIESTCOB CHAR(2), "
                                       "CLILIMCRE NUMERIC(15,2), CLIPFPJ CHAR(1))"),
                        QStringLiteral("CREATE TABLE PRODUTO (PROCOD CHAR(14), PROFORLIN CHAR(1), TRBID CHAR(3), GRPCOD CHAR(4), SECCOD CHAR(2), "
                                       "PRONCM VARCHAR(10), PRODES VARCHAR(60), PROPRC1 NUMERIC(15,2), PROPRCCST NUMERIC(15,4), "
                                       "PROMRG1 NUMERIC(9,2), PROUNID CHAR(3), PROVLD VARCHAR(5), PROCEST VARCHAR(9), PROESTMIN NUMERIC(15,3), "
                                       "PROPRCVDA2 NUMERIC(15,2), PROPRCVDA3 NUMERIC(15,2), PRODESRDZ VARCHAR(30), PRODATCADINC DATE)"),
                        QStringLiteral("CREATE TABLE TRIBUTACAO (TRBID CHAR(3), TRBALQ NUMERIC(5,2), TRBTABB CHAR(2), TRBCFOP VARCHAR(5), "
                                       "TRBCSOSN VARCHAR(3), TRBCFOPENT VARCHAR(5), TRBCFOPSAI VARCHAR(5))"),
                        QStringLiteral("CREATE TABLE IMPOSTOS_FEDERAIS (IMPFEDSIM CHAR(3), IMPFEDDES VARCHAR(30), IMPFEDALQSAI NUMERIC(5,2), "
                                       "IMPFEDSTSAI CHAR(2))"),
                        QStringLiteral("CREATE TABLE IMPOSTOS_FEDERAIS_PRODUTO (IMPFEDSIM CHAR(3), PROCOD CHAR(14))"),
                        QStringLiteral("CREATE TABLE NCM (NCMCOD VARCHAR(10), NCMALQNAC NUMERIC(5,2), NCMALQEST NUMERIC(5,2), NCMALQMUN NUMERIC(5,2))"),
                        QStringLiteral("CREATE TABLE PRODUTOAUX (PROCOD CHAR(14), PROCODAUX CHAR(14), PROFATORMULT NUMERIC(9,3))"),
                        QStringLiteral("CREATE TABLE PRODUTO_FORNECEDOR (PROCOD CHAR(14), FORCOD INTEGER, PRFREFFOR VARCHAR(20), PRFQTD NUMERIC(9,3))"),
                        QStringLiteral("CREATE TABLE ESTOQUE (PROCOD CHAR(14), ESTATU NUMERIC(15,3))"),
                        QStringLiteral("CREATE TABLE FAMILIAS (ID_FAMILIA INTEGER, NOME_FAMILIA VARCHAR(40))"),
                        QStringLiteral("CREATE TABLE CONTAPAGAR (CTPID INTEGER, FORCOD INTEGER, TPDCOD CHAR(3), CTPVLRNOM NUMERIC(15,2), "
                                       "CTPDATEMI DATE, CTPDATVNC DATE, CTPDATPGT DATE, CTPNUM VARCHAR(20), CTPLOGEXCLUSAO CHAR(1), "
                                       "CTPVLRJURDEV NUMERIC(15,2), CTPOBS VARCHAR(100), PLCRED VARCHAR(10), CTPVLRMUL NUMERIC(15,2), "
                                       "CTPPERMUL NUMERIC(5,2), CTPPERJUR NUMERIC(5,2))"),
                        QStringLiteral("CREATE TABLE TIPODOCUMENTO (TPDCOD CHAR(3), TPDDES VARCHAR(40))"),
                    });
    // Only the path is returned; SetUp opens its own connection to it.
    return path;
}

QString newGdoorFile()
{
    const QString path = ts::newFirebirdFile(QStringLiteral("gdoor"), QStringLiteral("WIN1252"));
    QSqlDatabase db = ts::firebird(path);
    ts::execAll(db, {
                        QStringLiteral("CREATE TABLE ESTOQUE (CODIGO INTEGER, GRUPO VARCHAR(40), DESCRICAO VARCHAR(100), BARRAS VARCHAR(20), "
                                       "PRECO_VENDA NUMERIC(15,2), PRECO_CUSTO NUMERIC(15,4), SITUACAO CHAR(10), MARGEM_LUCRO NUMERIC(9,2), "
                                       "UND VARCHAR(6), VALIDADE INTEGER, COD_NCM VARCHAR(10), PIS_ALIQ_NOR NUMERIC(5,2), "
                                       "COFINS_ALIQ_NOR NUMERIC(5,2), ALIQ_IPI NUMERIC(5,2), ST VARCHAR(3), PIS_CODIGO VARCHAR(2), "
                                       "ID_NCM INTEGER, COD_CEST INTEGER, CUSTO_MEDIO NUMERIC(15,4), QTD NUMERIC(15,3))"),
                        QStringLiteral("CREATE TABLE NCM_TAB (ID INTEGER, ALIQ_FED_NAC NUMERIC(5,2), ALIQ_EST NUMERIC(5,2), ALIQ_MUN NUMERIC(5,2))"),
                        QStringLiteral("CREATE TABLE CEST (ID INTEGER, CODIGO VARCHAR(9))"),
                    });
    ts::letGo(db); // a server may serve the file next
    return path;
}

// LowPrecisionDouble makes Qt return NUMERIC columns as double, so they compare equal to expected
// values such as 150.5 or 10.0. tgt keeps the default policy.
QSqlDatabase checker(const QString &dbName)
{
    QSqlDatabase db = ts::pg(dbName);
    db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    return db;
}

// Adds one "?" per column and binds values by position, so the two lists must have the same length
// and order. A null QVariant binds SQL NULL. Table and column names are pasted into the text
// unquoted.
void insert(QSqlDatabase db, const QString &table, const QStringList &columns, const QVariantList &values)
{
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    ts::exec(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
             values);
}

// SECSINCLD is always 'N'.
void secao(QSqlDatabase db, const QString &cod, const QString &des)
{
    insert(db, QStringLiteral("SECAO"), {QStringLiteral("SECCOD"), QStringLiteral("SECDES"), QStringLiteral("SECSINCLD")},
           {cod, des, QStringLiteral("N")});
}

// GRPSINCLD is always 'N'. The section code is stored as given, even when no SECAO row has it.
void grupo(QSqlDatabase db, const QString &grpcod, const QString &des, const QString &seccod)
{
    insert(db, QStringLiteral("GRUPO"),
           {QStringLiteral("GRPCOD"), QStringLiteral("GRPDES"), QStringLiteral("GRPSINCLD"), QStringLiteral("SECCOD")},
           {grpcod, des, QStringLiteral("N"), seccod});
}

// A null QString (QString()) for group, section or tax id stores NULL, while an empty but non-null
// string stores ''. Every product gets PROPRC1 10.0, PROPRCCST 4.0 and unit "UN", which the tests
// expect back as prices 10 and 4.
void produto(QSqlDatabase db, const QString &procod, const QString &des, const QString &grpcod, const QString &seccod,
             const QString &trbid, const QString &forlin)
{
    insert(db, QStringLiteral("PRODUTO"),
           {QStringLiteral("PROCOD"), QStringLiteral("PRODES"), QStringLiteral("GRPCOD"), QStringLiteral("SECCOD"),
            QStringLiteral("TRBID"), QStringLiteral("PROFORLIN"), QStringLiteral("PROPRC1"), QStringLiteral("PROPRCCST"),
            QStringLiteral("PROUNID")},
           {procod, des, grpcod.isNull() ? QVariant() : QVariant(grpcod), seccod.isNull() ? QVariant() : QVariant(seccod),
            trbid.isNull() ? QVariant() : QVariant(trbid), forlin, 10.0, 4.0, QStringLiteral("UN")});
}

// One ESTOQUE row per call; calling twice for one code adds a second row.
void estoque(QSqlDatabase db, const QString &procod, double quantidade)
{
    insert(db, QStringLiteral("ESTOQUE"), {QStringLiteral("PROCOD"), QStringLiteral("ESTATU")}, {procod, quantidade});
}

// Null barras or grupo become NULL. UND "UND", PRECO_CUSTO 2.5 and CUSTO_MEDIO 2.25 are the same
// for every product.
void gdoorProduto(QSqlDatabase db, const GdoorProduto &p)
{
    insert(db, QStringLiteral("ESTOQUE"),
           {QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"), QStringLiteral("BARRAS"), QStringLiteral("GRUPO"),
            QStringLiteral("PRECO_VENDA"), QStringLiteral("SITUACAO"), QStringLiteral("ST"), QStringLiteral("QTD"),
            QStringLiteral("ID_NCM"), QStringLiteral("COD_CEST"), QStringLiteral("UND"), QStringLiteral("PRECO_CUSTO"),
            QStringLiteral("CUSTO_MEDIO")},
           {p.codigo, p.descricao, p.barras.isNull() ? QVariant() : QVariant(p.barras),
            p.grupo.isNull() ? QVariant() : QVariant(p.grupo), p.preco, p.situacao, p.st, p.qtd, p.idNcm, p.codCest,
            QStringLiteral("UND"), 2.5, 2.25});
}

// tgt and chk are separate connections to the same new database, so chk sees what the run
// committed through tgt.
void SysPdvTest::SetUp()
{
    src = ts::firebird(newSysPdvFile());
    const QString name = ts::newProductDbPg();
    tgt = ts::pg(name);
    chk = checker(name);
}

} // namespace fx
