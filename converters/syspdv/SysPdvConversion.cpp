#include "converters/syspdv/SysPdvConversion.h"

#include "converters/ConverterKit.h"
#include "core/pass/ColumnSets.h"
#include "core/pass/Pass.h"

#include <QDate>
#include <QSet>
#include <QSqlQuery>
#include <optional>

namespace SysPdv {

namespace {

using S = QString;

// ---- What the runs read from the SysPDV database -----------------------------------

const SourceColumns kSecao{S("SECAO"), {S("SECCOD"), S("SECDES"), S("SECSINCLD")}};
const SourceColumns kGrupo{S("GRUPO"), {S("GRPCOD"), S("GRPDES"), S("GRPSINCLD"), S("SECCOD")}};
const SourceColumns kFabricante{S("FABRICANTE"), {S("FABCOD"), S("FABDES")}};
const SourceColumns kFornecedor{
    S("FORNECEDOR"),
    {S("FORCOD"), S("FORCGC"), S("FORDES"), S("FORTEL"), S("FOREND"), S("FOROBS"), S("FORCEP"), S("FORBAI"),
     S("FORCID"), S("FORTRANS"), S("FORCGF"), S("FORCODIBGE"), S("FORPAIS"), S("FOREST"), S("FOREMAIL"),
     S("FORCMP"), S("FORFAN"), S("FORCON"), S("FORPFPJ"), S("FOROPTSIM")}};
const SourceColumns kCliente{
    S("CLIENTE"),
    {S("CLICOD"), S("CLICPFCGC"), S("CLIDES"), S("CLITEL"), S("CLITEL2"), S("CLIEND"), S("CLIPNTREF"),
     S("CLIOBS"), S("CLICEP"), S("CLIBAI"), S("CLICID"), S("CLIDTNAS"), S("CLIDTCAD"), S("CLIRGCGF"),
     S("CLICODIGOIBGE"), S("CLIPAIS"), S("CLIEST"), S("CLIEMAIL"), S("CLICMP"), S("CLIFAN"), S("CLICON"),
     S("CLIENDCOB"), S("CLINUMCOB"), S("CLICEPCOB"), S("CLIBAICOB"), S("CLICIDCOB"), S("CLICMPCOB"),
     S("CLIESTCOB"), S("CLILIMCRE"), S("CLIPFPJ")}};
const SourceColumns kProduto{
    S("PRODUTO"),
    {S("PROCOD"), S("PROFORLIN"), S("TRBID"), S("GRPCOD"), S("SECCOD"), S("PRONCM"), S("PRODES"), S("PROPRC1"),
     S("PROPRCCST"), S("PROMRG1"), S("PROUNID"), S("PROVLD"), S("PROCEST"), S("PROESTMIN"), S("PROPRCVDA2"),
     S("PROPRCVDA3"), S("PRODESRDZ"), S("PRODATCADINC")}};
const SourceColumns kTributacao{S("TRIBUTACAO"),
                                {S("TRBID"), S("TRBALQ"), S("TRBTABB"), S("TRBCFOP"), S("TRBCSOSN"),
                                 S("TRBCFOPENT"), S("TRBCFOPSAI")}};
const SourceColumns kImpostosProduto{S("IMPOSTOS_FEDERAIS_PRODUTO"), {S("IMPFEDSIM"), S("PROCOD")}};
const SourceColumns kImpostos{S("IMPOSTOS_FEDERAIS"),
                              {S("IMPFEDSIM"), S("IMPFEDALQSAI"), S("IMPFEDSTSAI"), S("IMPFEDDES")}};
const SourceColumns kNcm{S("NCM"), {S("NCMCOD"), S("NCMALQNAC"), S("NCMALQEST"), S("NCMALQMUN")}};
const SourceColumns kProdutoAux{S("PRODUTOAUX"), {S("PROCOD"), S("PROCODAUX"), S("PROFATORMULT")}};
const SourceColumns kProdutoFornecedor{S("PRODUTO_FORNECEDOR"),
                                       {S("PROCOD"), S("FORCOD"), S("PRFREFFOR"), S("PRFQTD")}};
const SourceColumns kEstoque{S("ESTOQUE"), {S("PROCOD"), S("ESTATU")}};
const SourceColumns kFamilias{S("FAMILIAS"), {S("ID_FAMILIA"), S("NOME_FAMILIA")}};
const SourceColumns kContaPagar{
    S("CONTAPAGAR"),
    {S("CTPID"), S("FORCOD"), S("TPDCOD"), S("CTPVLRNOM"), S("CTPDATEMI"), S("CTPDATVNC"), S("CTPDATPGT"),
     S("CTPNUM"), S("CTPLOGEXCLUSAO"), S("CTPVLRJURDEV"), S("CTPOBS"), S("PLCRED"), S("CTPVLRMUL"),
     S("CTPPERMUL"), S("CTPPERJUR")}};
const SourceColumns kTipoDocumento{S("TIPODOCUMENTO"), {S("TPDCOD"), S("TPDDES")}};
// The side jobs read only a few columns of these tables.
const SourceColumns kProdutoPrecos{S("PRODUTO"), {S("PROCOD"), S("PROFORLIN"), S("PROPRC1"), S("PROPRCCST")}};
const SourceColumns kFornecedorDocumento{S("FORNECEDOR"), {S("FORCOD"), S("FORCGC")}};

const QString kProdutosEmLinha = S("SELECT * FROM PRODUTO WHERE PROFORLIN = 'N'");

// Sales and telesales go with their items, payments and deliveries, children first, so
// that no orphan is left behind; payments of tables and deliveries stay.
const QStringList kEsvaziar = {
    S("DELETE FROM SAIDA_PRODUTO WHERE ID_SAIDA IN (SELECT ID FROM SAIDA)"),
    S("DELETE FROM TP_FINALIZACAO WHERE ID_SAIDA IN (SELECT ID FROM SAIDA)"),
    S("DELETE FROM SAIDA"),
    S("DELETE FROM TELEVENDAS_PRODUTOS WHERE ID_TELEVENDAS IN (SELECT ID FROM TELEVENDAS)"),
    S("DELETE FROM TELEVENDAS_FORMA_PAGAMENTO WHERE ID_TELEVENDAS IN (SELECT ID FROM TELEVENDAS)"),
    S("DELETE FROM TELEVENDAS_ENTREGA WHERE ID_TELEVENDAS IN (SELECT ID FROM TELEVENDAS)"),
    S("DELETE FROM CARGA_TELEVENDAS WHERE ID_TELEVENDAS IN (SELECT ID FROM TELEVENDAS)"),
    S("DELETE FROM TELEVENDAS"),
    S("DELETE FROM PESSOA"),
};

// Products go with their bar codes, stock rows and supplier links.
const QStringList kEsvaziarProdutos = {
    S("DELETE FROM PRODUTO_CODIGO"),
    S("DELETE FROM PRODUTO_ESTOQUE"),
    S("DELETE FROM PRODUTO_FORNECEDOR"),
    S("DELETE FROM PRODUTOS"),
};

QString orDefault(const QString &text, const QString &fallback)
{
    return text.trimmed().isEmpty() ? fallback : text.trimmed();
}

// A whole number or nothing: a lookup key that is blank or not a number finds no row.
std::optional<qint64> inteiro(const QVariant &v)
{
    const QString s = keyText(v);
    if (s.isEmpty()) return std::nullopt;
    bool ok = false;
    const qint64 n = s.toLongLong(&ok);
    if (ok) return n;
    return std::nullopt;
}

// ---- Passes of the main run ------------------------------------------------------------

EntityPass secaoPass()
{
    EntityPass p;
    p.caption = S("SEÇÂO");
    p.sourceSql = S("SELECT * FROM SECAO");
    p.existingKeysSql = S("SELECT ID FROM SECAO");
    p.keyOf = [](const SourceRow &r) { return QString::number(r.integer(S("SECCOD"))); };
    p.write = [](const SourceRow &r, RowWriter &w) {
        w.exec(S("INSERT INTO SECAO (ID,DESCRICAO,ELIMINADO) VALUES(:ID,:DESCRICAO,:ELIMINADO)"),
               {{S("ID"), r.integer(S("SECCOD"))},
                {S("DESCRICAO"), r.text(S("SECDES"))},
                {S("ELIMINADO"), r.text(S("SECSINCLD")).trimmed()}});
    };
    p.restartTable = S("SECAO");
    return p;
}

// GRUPO.GRPCOD keeps the SysPDV group code, by which the products find their group.
void garantirGrpcod(PassEngine &engine)
{
    try {
        engine.target(S("SELECT GRPCOD FROM GRUPO WHERE 1=0"));
    } catch (const DbError &) {
        engine.target(S("ALTER TABLE GRUPO ADD GRPCOD CHAR(10)"));
    }
}

EntityPass grupoPass(const QSet<QString> &secoesDaOrigem)
{
    EntityPass p;
    p.caption = S("GRUPO");
    p.sourceSql = S("SELECT * FROM GRUPO");
    p.write = [secoesDaOrigem](const SourceRow &r, RowWriter &w) {
        const QString seccod = keyText(r.value(S("SECCOD")));
        const qint64 idSecao = secoesDaOrigem.contains(seccod) ? r.integer(S("SECCOD")) : 0;
        w.exec(S("INSERT INTO GRUPO (GRPCOD,DESCRICAO,CANCELADO,ID_SECAO,ID_IMPRESSORA) "
                 "VALUES(:GRPCOD,:DESCRICAO,:CANCELADO,:ID_SECAO,:ID_IMPRESSORA)"),
               {{S("GRPCOD"), r.text(S("GRPCOD")).trimmed()},
                {S("DESCRICAO"), r.text(S("GRPDES"))},
                {S("CANCELADO"), r.text(S("GRPSINCLD")).trimmed()},
                {S("ID_SECAO"), idSecao},
                {S("ID_IMPRESSORA"), 0}});
    };
    p.restartTable = S("GRUPO");
    return p;
}

EntityPass fabricantePass()
{
    EntityPass p;
    p.caption = S("FABRICANTE");
    p.sourceSql = S("SELECT * FROM FABRICANTE");
    p.existingKeysSql = S("SELECT ID FROM FABRICANTE");
    p.keyOf = [](const SourceRow &r) { return QString::number(r.integer(S("FABCOD"))); };
    p.write = [](const SourceRow &r, RowWriter &w) {
        w.exec(S("INSERT INTO FABRICANTE (ID,NOME,STATUS) VALUES(:ID,:NOME,:STATUS)"),
               {{S("ID"), r.integer(S("FABCOD"))}, {S("NOME"), r.text(S("FABDES"))}, {S("STATUS"), S("A")}});
    };
    p.restartTable = S("FABRICANTE");
    return p;
}

EntityPass fornecedorPass()
{
    EntityPass p;
    p.groupInserts = true;
    p.caption = S("FORNECEDOR");
    p.sourceSql = S("SELECT * FROM FORNECEDOR ORDER BY FORCOD");
    // Suppliers keep their SysPDV code as id (the supplier references point at it), so
    // the existence check is by id.
    p.existingKeysSql = S("SELECT ID FROM PESSOA");
    p.keyOf = [](const SourceRow &r) { return QString::number(r.integer(S("FORCOD"))); };
    const QString sql = pessoaColumns().insertSql({S("ID")});
    p.write = [sql](const SourceRow &r, RowWriter &w) {
        const QString tel = r.text(S("FORTEL"));
        const QString contato = r.text(S("FORCON"));
        w.exec(sql, pessoaColumns().bind({
                        {S("ID"), r.integer(S("FORCOD"))},
                        {S("CNPJ"), r.text(S("FORCGC"))},
                        {S("NOME"), r.text(S("FORDES"))},
                        {S("CEL1"), tel.size() < 13 ? tel : tel.mid(1, 12)},
                        {S("LOGRADOURO"), r.text(S("FOREND"))},
                        {S("OBS"), r.text(S("FOROBS")).left(50)},
                        {S("CEP"), r.text(S("FORCEP"))},
                        {S("BAIRRO"), r.text(S("FORBAI")).left(50)},
                        {S("CIDADE"), r.text(S("FORCID")).left(50)},
                        {S("C"), S("N")},
                        {S("F"), S("S")},
                        {S("T"), orDefault(r.text(S("FORTRANS")), S("N"))},
                        {S("DT_NASCIMENTO"), nullDate()},
                        {S("DT_CADASTRO"), QDate::currentDate()},
                        {S("INSCRICAO_ESTADUAL"), r.text(S("FORCGF"))},
                        {S("COD_MUNICIPIO"), r.text(S("FORCODIBGE"))},
                        {S("COD_PAIS"), orDefault(r.text(S("FORPAIS")), S("1058"))},
                        {S("UF"), r.text(S("FOREST")).trimmed()},
                        {S("EMAIL"), r.text(S("FOREMAIL"))},
                        {S("COMPLEMENTO"), r.text(S("FORCMP"))},
                        {S("FANTASIA"), r.text(S("FORFAN"))},
                        {S("CONTATO"), contato.left(50)},
                        {S("CONTATO_COB"), contato},
                        {S("TIPO_PESSOA"), r.text(S("FORPFPJ")).trimmed() == QLatin1String("F") ? 1 : 2},
                        {S("OPTANTE_SIMPLES"), orDefault(r.text(S("FOROPTSIM")), S("N"))},
                    }));
    };
    p.restartTable = S("PESSOA");
    return p;
}

EntityPass clientePass()
{
    EntityPass p;
    p.groupInserts = true;
    p.caption = S("CLIENTE");
    p.sourceSql = S("SELECT * FROM CLIENTE WHERE CLICOD > 0 ORDER BY CLICOD");
    const QString sql = pessoaColumns().insertSql();
    p.write = [sql](const SourceRow &r, RowWriter &w) {
        const double limite = r.number(S("CLILIMCRE"));
        const QString contato = r.text(S("CLICON"));
        const QString ibge = r.text(S("CLICODIGOIBGE"));
        w.exec(sql, pessoaColumns().bind({
                        {S("CNPJ"), r.text(S("CLICPFCGC"))},
                        {S("NOME"), r.text(S("CLIDES"))},
                        {S("CEL1"), r.text(S("CLITEL")).left(12)},
                        {S("CEL2"), r.text(S("CLITEL2")).left(12)},
                        {S("LOGRADOURO"), r.text(S("CLIEND"))},
                        {S("REFERENCIA"), r.text(S("CLIPNTREF"))},
                        {S("OBS"), r.text(S("CLIOBS")).left(50)},
                        {S("CEP"), r.text(S("CLICEP"))},
                        {S("BAIRRO"), r.text(S("CLIBAI")).left(50)},
                        {S("CIDADE"), r.text(S("CLICID")).left(50)},
                        {S("C"), S("S")},
                        {S("T"), S("N")},
                        {S("F"), S("N")},
                        {S("DT_NASCIMENTO"), r.date(S("CLIDTNAS"))},
                        {S("DT_CADASTRO"), r.date(S("CLIDTCAD"))},
                        {S("INSCRICAO_ESTADUAL"), r.text(S("CLIRGCGF"))},
                        {S("COD_MUNICIPIO"), ibge},
                        {S("COD_MUNICIPIO_COB"), ibge},
                        {S("COD_PAIS"), orDefault(r.text(S("CLIPAIS")), S("1058"))},
                        {S("UF"), r.text(S("CLIEST")).trimmed()},
                        {S("EMAIL"), r.text(S("CLIEMAIL"))},
                        {S("COMPLEMENTO"), r.text(S("CLICMP"))},
                        {S("FANTASIA"), r.text(S("CLIFAN"))},
                        {S("CONTATO"), contato.left(50)},
                        {S("CONTATO_COB"), contato},
                        {S("LOGRADOURO_COB"), r.text(S("CLIENDCOB"))},
                        {S("NUMERO_COB"), r.text(S("CLINUMCOB"))},
                        {S("CEP_COB"), r.text(S("CLICEPCOB"))},
                        {S("BAIRRO_COB"), r.text(S("CLIBAICOB"))},
                        {S("CIDADE_COB"), r.text(S("CLICIDCOB"))},
                        {S("COMPLEMENTO_COB"), r.text(S("CLICMPCOB"))},
                        {S("UF_COB"), r.text(S("CLIESTCOB")).trimmed()},
                        {S("LIMITE_CREDITO"), limite},
                        {S("CORRENTISTA"), limite > 0 ? S("S") : S("N")},
                        {S("TIPO_PESSOA"), r.text(S("CLIPFPJ")).trimmed() == QLatin1String("F") ? 1 : 2},
                        {S("OPTANTE_SIMPLES"), S("N")},
                    }));
    };
    p.restartTable = S("PESSOA");
    return p;
}

// What a product row needs from other tables, read once before the product pass.
struct ProdutoLookups
{
    QHash<QString, QSqlRecord> tributacao, pis, cofins, ncm, estoque;
    QHash<QString, QList<QSqlRecord>> codigos, fornecedores;
    QHash<QString, qint64> grupos; // GRPCOD + '\n' + ID_SECAO -> ID
};

QString chaveGrupo(const QString &grpcod, qint64 idSecao) { return grpcod + QLatin1Char('\n') + QString::number(idSecao); }

QString impostoFederalSql(const char *tributo)
{
    return S("SELECT IFP.PROCOD, IFS.IMPFEDALQSAI, IFS.IMPFEDSTSAI "
             "FROM IMPOSTOS_FEDERAIS_PRODUTO IFP, IMPOSTOS_FEDERAIS IFS "
             "WHERE IFP.IMPFEDSIM = IFS.IMPFEDSIM AND IFS.IMPFEDDES LIKE '%%1%' "
             "GROUP BY IFP.PROCOD, IFS.IMPFEDALQSAI, IFS.IMPFEDSTSAI "
             "ORDER BY 1, 2, 3")
        .arg(QLatin1String(tributo));
}

ProdutoLookups carregarLookups(const QSqlDatabase &source, PassEngine &engine)
{
    ProdutoLookups l;
    l.tributacao = firstRowByKey(source, S("SELECT * FROM TRIBUTACAO"), S("TRBID"));
    l.pis = firstRowByKey(source, impostoFederalSql("PIS"), S("PROCOD"));
    l.cofins = firstRowByKey(source, impostoFederalSql("COFINS"), S("PROCOD"));
    l.ncm = firstRowByKey(source, S("SELECT NCMCOD, NCMALQNAC, NCMALQEST, NCMALQMUN FROM NCM"), S("NCMCOD"));
    l.estoque = firstRowByKey(source, S("SELECT * FROM ESTOQUE"), S("PROCOD"));
    l.codigos = rowsByKey(source, S("SELECT * FROM PRODUTOAUX"), S("PROCOD"));
    l.fornecedores = rowsByKey(source, S("SELECT * FROM PRODUTO_FORNECEDOR"), S("PROCOD"));
    try {
        QSqlQuery q = engine.target(S("SELECT GRPCOD, ID_SECAO, ID FROM GRUPO ORDER BY ID"));
        while (q.next()) {
            const QString k = chaveGrupo(keyText(q.value(0)), q.value(1).toLongLong());
            if (!l.grupos.contains(k)) l.grupos.insert(k, q.value(2).toLongLong());
        }
    } catch (const DbError &) {
        // No GRPCOD on the product database yet: no product finds a group.
    }
    return l;
}

EntityPass produtoPass(const ProdutoLookups &l, ReturningInsert &inserir, StagedUpdate &estoque)
{
    EntityPass p;
    p.groupInserts = true;
    p.caption = S("PRODUTO");
    p.sourceSql = kProdutosEmLinha + S(" ORDER BY PROCOD");
    p.clearing = kEsvaziarProdutos;
    p.write = [&l, &inserir, &estoque](const SourceRow &r, RowWriter &w) {
        const QString procod = keyText(r.value(S("PROCOD")));
        const QString codigo = codigoProduto(r.text(S("PROCOD")));
        const SourceRow trib(l.tributacao.value(keyText(r.value(S("TRBID")))));
        const SourceRow pis(l.pis.value(procod));
        const SourceRow cofins(l.cofins.value(procod));
        const SourceRow ncm(l.ncm.value(keyText(r.value(S("PRONCM")))));
        const QString grpcod = keyText(r.value(S("GRPCOD")));
        const std::optional<qint64> seccod = inteiro(r.value(S("SECCOD")));
        const qint64 idGrupo = seccod && !grpcod.isEmpty() ? l.grupos.value(chaveGrupo(grpcod, *seccod), 0) : 0;
        const double preco = r.number(S("PROPRC1"));
        const double pisAliq = pis.number(S("IMPFEDALQSAI"));
        const double cofinsAliq = cofins.number(S("IMPFEDALQSAI"));
        const double quantidade = SourceRow(l.estoque.value(procod)).number(S("ESTATU"));

        const qint64 id = inserir(produtosColumns().bind({
            {S("ID_GRUPO"), idGrupo},
            {S("CODIGO"), codigo},
            {S("NOME"), r.text(S("PRODES")).left(50)},
            {S("PRECO_VENDA"), preco},
            {S("PRECO_SUGERIDO"), preco},
            {S("PRECO_COMPRA"), r.number(S("PROPRCCST"))},
            {S("MARKUP"), r.number(S("PROMRG1"))},
            {S("UNIDADE"), r.text(S("PROUNID")).left(2)},
            {S("VENCIMENTO"), r.integer(S("PROVLD"))},
            {S("NCM"), r.text(S("PRONCM")).trimmed()},
            {S("PISCREDITO"), pisAliq},
            {S("PISDEBITO"), pisAliq},
            {S("COFINSCREDITO"), cofinsAliq},
            {S("COFINSDEBITO"), cofinsAliq},
            {S("CSTPISCOFINSSAIDA"), pis.text(S("IMPFEDSTSAI")).trimmed()},
            {S("CSTPISCOFINSENTRADA"), S("50")},
            {S("ICMSSAIDA"), trib.number(S("TRBALQ"))},
            {S("CST"), S("0") + trib.text(S("TRBTABB")).trimmed()},
            {S("CFOP_NFCE"), cut(trib.text(S("TRBCFOP")), 1, 4)},
            {S("CSOSN"), trib.text(S("TRBCSOSN")).trimmed()},
            {S("CFOP_ENTRADA_INTERNA"), cut(trib.text(S("TRBCFOPENT")), 1, 4)},
            {S("CFOP_SAIDA_INTERNA"), cut(trib.text(S("TRBCFOPSAI")), 1, 4)},
            {S("FEDERAL"), ncm.number(S("NCMALQNAC"))},
            {S("ESTADUAL"), ncm.number(S("NCMALQEST"))},
            {S("MUNICIPAL"), ncm.number(S("NCMALQMUN"))},
            {S("CEST"), r.text(S("PROCEST")).trimmed()},
            {S("ESTOQUE_MINIMO"), r.integer(S("PROESTMIN"))},
            {S("PRECO_VENDA2"), r.number(S("PROPRCVDA2"))},
            {S("PRECO_VENDA3"), r.number(S("PROPRCVDA3"))},
            {S("PALAVRA_CHAVE"), r.text(S("PRODESRDZ"))},
            {S("RENDIMENTO"), 1.0},
            {S("DT_CADASTRO"), r.date(S("PRODATCADINC"))},
            // The shop's stock goes in with the row rather than in an update after it.
            {S("LOJA"), quantidade},
            {S("TEMPORARIO"), 0},
        }));

        for (const QSqlRecord &rec : l.codigos.value(procod)) {
            const SourceRow aux(rec);
            w.exec(S("INSERT INTO PRODUTO_CODIGO (ID_PRODUTO,CODIGO,NOME,MULTIPLICADOR) "
                     "VALUES(:ID_PRODUTO,:CODIGO,:NOME,:MULTIPLICADOR)"),
                   {{S("ID_PRODUTO"), id},
                    {S("CODIGO"), codigoProduto(aux.text(S("PROCODAUX")))},
                    {S("NOME"), emptyText()},
                    {S("MULTIPLICADOR"), aux.number(S("PROFATORMULT"))}});
        }
        for (const QSqlRecord &rec : l.fornecedores.value(procod)) {
            const SourceRow ref(rec);
            w.exec(S("INSERT INTO PRODUTO_FORNECEDOR (ID_PESSOA,ID_PRODUTO,REFERENCIA,PRECO_COMPRA,MULTIPLICADOR,DIVISOR) "
                     "VALUES(:ID_PESSOA,:ID_PRODUTO,:REFERENCIA,:PRECO_COMPRA,:MULTIPLICADOR,:DIVISOR)"),
                   {{S("ID_PESSOA"), ref.integer(S("FORCOD"))},
                    {S("ID_PRODUTO"), id},
                    {S("REFERENCIA"), ref.text(S("PRFREFFOR"))},
                    {S("PRECO_COMPRA"), 0.0},
                    {S("MULTIPLICADOR"), ref.number(S("PRFQTD"))},
                    {S("DIVISOR"), 0.0}});
        }
        // The stock rows the product database made for the new product are found by
        // product and place, which nothing indexes: staged, and written once per pass.
        estoque.add(w, {{S("QUANTIDADE"), quantidade}, {S("ID_PRODUTO"), id}, {S("ID_ESTOQUE"), 1}});
    };
    p.finish = [&estoque] { estoque.apply(); };
    p.restartTable = S("PRODUTOS");
    return p;
}

QSet<QString> codigosDeSecao(const QSqlDatabase &source)
{
    QSet<QString> out;
    QSqlQuery q = execSql(source, S("SELECT SECCOD FROM SECAO"));
    while (q.next()) out.insert(keyText(q.value(0)));
    return out;
}

} // namespace

QString codigoProduto(const QString &procod) { return cut(procod, 2, 13).trimmed(); }

void converter(const QSqlDatabase &source, const QSqlDatabase &target, Progress &progress)
{
    // Everything the run reads is checked before the product database is emptied.
    requireSourceColumns(source, {kSecao, kGrupo, kFabricante, kFornecedor, kCliente, kProduto, kTributacao,
                                  kImpostosProduto, kImpostos, kNcm, kProdutoAux, kProdutoFornecedor, kEstoque});
    PassEngine engine(source, target, progress);
    progress.setCaption(S("SEÇÂO"));
    progress.setPosition(0);
    for (const QString &sql : kEsvaziar) engine.target(sql);

    engine.run(secaoPass());
    const EntityPass grupos = grupoPass(codigosDeSecao(source));
    if (engine.countRows(grupos.sourceSql) > 0) garantirGrpcod(engine);
    engine.run(grupos);
    engine.run(fabricantePass());
    engine.run(fornecedorPass());
    engine.run(clientePass());

    const ProdutoLookups lookups = carregarLookups(source, engine);
    ReturningInsert inserirProduto(engine, produtosColumns().insertSql({}, {S("DT_CADASTRO"), S("LOJA"), S("TEMPORARIO")}));
    StagedUpdate estoque(engine, S("PRODUTO_ESTOQUE"), {S("QUANTIDADE")}, {S("ID_PRODUTO"), S("ID_ESTOQUE")});
    engine.run(produtoPass(lookups, inserirProduto, estoque));
}

void importarReferencia(const QSqlDatabase &source, const QSqlDatabase &target, Progress &progress)
{
    requireSourceColumns(source, {kProdutoAux});
    KeepCaption bar(progress);
    PassEngine engine(source, target, bar);
    const QHash<QString, qint64> produtos = idsByKey(target, S("SELECT CODIGO, ID FROM PRODUTOS ORDER BY ID"));
    EntityPass p;
    p.sourceSql = S("SELECT * FROM PRODUTOAUX");
    p.write = [&produtos](const SourceRow &r, RowWriter &w) {
        const auto it = produtos.constFind(codigoProduto(r.text(S("PROCOD"))));
        if (it == produtos.cend()) return; // a code of a product that is not there is not stored
        w.exec(S("INSERT INTO PRODUTO_CODIGO (ID_PRODUTO,CODIGO,NOME,MULTIPLICADOR) "
                 "VALUES (:ID_PRODUTO,:CODIGO,:NOME,:MULTIPLICADOR)"),
               {{S("ID_PRODUTO"), *it},
                {S("CODIGO"), codigoProduto(r.text(S("PROCODAUX")))},
                {S("NOME"), emptyText()},
                {S("MULTIPLICADOR"), r.number(S("PROFATORMULT"))}});
    };
    engine.run(p);
}

void importarFamilia(const QSqlDatabase &source, const QSqlDatabase &target, Progress &progress)
{
    progress.setMaximum(0);
    requireSourceColumns(source, {kFamilias});
    KeepCaption bar(progress);
    PassEngine engine(source, target, bar);
    EntityPass p;
    p.sourceSql = S("SELECT * FROM FAMILIAS ORDER BY ID_FAMILIA");
    p.clearing = {S("DELETE FROM FAMILIA")};
    p.write = [](const SourceRow &r, RowWriter &w) {
        w.exec(S("INSERT INTO FAMILIA (ID,DESCRICAO,CANCELADO) VALUES(:ID,:DESCRICAO,:CANCELADO)"),
               {{S("ID"), r.integer(S("ID_FAMILIA"))}, {S("DESCRICAO"), r.text(S("NOME_FAMILIA"))}, {S("CANCELADO"), S("N")}});
    };
    engine.run(p);
}

void atualizarEstoque(const QSqlDatabase &source, const QSqlDatabase &target, Progress &progress)
{
    requireSourceColumns(source, {kProdutoPrecos, kEstoque});
    PassEngine engine(source, target, progress);
    const QHash<QString, qint64> produtos = idsByKey(target, S("SELECT CODIGO, ID FROM PRODUTOS ORDER BY ID"));
    const QHash<QString, QSqlRecord> estoque = firstRowByKey(source, S("SELECT * FROM ESTOQUE"), S("PROCOD"));
    EntityPass p;
    p.caption = S("ATUALIZADO O ESTOQUE DOS PRODUTOS");
    p.sourceSql = kProdutosEmLinha;
    p.write = [&produtos, &estoque](const SourceRow &r, RowWriter &w) {
        const auto it = produtos.constFind(codigoProduto(r.text(S("PROCOD"))));
        if (it == produtos.cend()) return; // not converted: nothing to update
        const double preco = r.number(S("PROPRC1"));
        const double custo = r.number(S("PROPRCCST"));
        w.exec(S("UPDATE PRODUTOS SET PRECO_VENDA=:PRECO_VENDA,PRECO_COMPRA=:PRECO_COMPRA,PRECO_SUGERIDO=:PRECO_SUGERIDO,"
                 "CUSTO_LIQUIDO=:CUSTO_LIQUIDO,CUSTO_MEDIO_NOVO=:CUSTO_MEDIO_NOVO,CUSTO_MEDIO=:CUSTO_MEDIO,CUSTO_TOTAL=:CUSTO_TOTAL "
                 "WHERE ID=:ID"),
               {{S("PRECO_VENDA"), preco}, {S("PRECO_SUGERIDO"), preco}, {S("PRECO_COMPRA"), custo},
                {S("CUSTO_LIQUIDO"), custo}, {S("CUSTO_MEDIO_NOVO"), custo}, {S("CUSTO_MEDIO"), custo},
                {S("CUSTO_TOTAL"), custo}, {S("ID"), *it}});
        const double quantidade = SourceRow(estoque.value(keyText(r.value(S("PROCOD"))))).number(S("ESTATU"));
        w.exec(S("UPDATE PRODUTO_ESTOQUE SET QUANTIDADE=:QUANTIDADE WHERE ID_PRODUTO=:ID_PRODUTO"),
               {{S("QUANTIDADE"), quantidade}, {S("ID_PRODUTO"), *it}});
    };
    engine.run(p);
}

void importarContasPagar(const QSqlDatabase &source, const QSqlDatabase &target, Progress &progress)
{
    requireSourceColumns(source, {kContaPagar, kFornecedorDocumento, kTipoDocumento});
    KeepCaption bar(progress);
    PassEngine engine(source, target, bar);
    const QHash<QString, QSqlRecord> fornecedores =
        firstRowByKey(source, S("SELECT FORCOD, FORCGC FROM FORNECEDOR"), S("FORCOD"));
    const QHash<QString, QSqlRecord> documentos =
        firstRowByKey(source, S("SELECT TPDCOD, TPDDES FROM TIPODOCUMENTO"), S("TPDCOD"));
    const QHash<QString, qint64> pessoas = idsByKey(target, S("SELECT CNPJ, ID FROM PESSOA ORDER BY ID"));
    const QHash<QString, qint64> formas = idsByKey(target, S("SELECT NOME, ID FROM FORMA_PAGAMENTO ORDER BY ID"));

    EntityPass p;
    p.sourceSql = S("SELECT * FROM CONTAPAGAR ORDER BY CTPID");
    p.write = [&](const SourceRow &r, RowWriter &w) {
        // Blank documents and payment names are left out of the hashes: they match nothing.
        const QString cnpj = keyText(fieldValue(fornecedores.value(keyText(r.value(S("FORCOD")))), S("FORCGC")));
        const QString forma = keyText(fieldValue(documentos.value(keyText(r.value(S("TPDCOD")))), S("TPDDES")));
        // An empty payment date, or the zero date an empty one may be stored as, is unpaid.
        QVariant pagamento = r.date(S("CTPDATPGT"));
        if (!pagamento.isNull() && pagamento.toDate() == QDate(1899, 12, 30)) pagamento = nullDate();
        const QVariant vencimento = r.date(S("CTPDATVNC"));
        const double valor = r.number(S("CTPVLRNOM"));
        w.exec(S("insert into contas_pagar "
                 "(id,id_pessoa,obs,valor,desconto,total,dt_emissao,dt_vencimento,dt_pagamento,numero,paga,cancelada,juros,nome,id_despesa,filial,id_veiculo,multa,"
                 "dt_vencimento_original,multa_pct,marcado,juros_pct,desconto_pct,id_usuario_pagamento,agencia,obs_exclusao,banco,cc,cheque,forma_pgto,id_conta_corrente,id_entrada) "
                 "values (:id,:id_pessoa,:obs,:valor,:desconto,:total,:dt_emissao,:dt_vencimento,:dt_pagamento,:numero,:paga,:cancelada,:juros,:nome,:id_despesa,:filial,:id_veiculo,:multa,"
                 ":dt_vencimento_original,:multa_pct,:marcado,:juros_pct,:desconto_pct,:id_usuario_pagamento,:agencia,:obs_exclusao,:banco,:cc,:cheque,:forma_pgto,:id_conta_corrente,:id_entrada)"),
               {{S("id"), r.integer(S("CTPID"))},
                {S("id_pessoa"), cnpj.isEmpty() ? 0 : pessoas.value(cnpj, 0)},
                {S("obs"), S("IMPORTACAO SYSPDV")},
                {S("valor"), valor},
                {S("total"), valor},
                {S("desconto"), 0.0},
                {S("desconto_pct"), 0.0},
                {S("dt_emissao"), r.date(S("CTPDATEMI"))},
                {S("dt_vencimento"), vencimento},
                {S("dt_vencimento_original"), vencimento},
                {S("dt_pagamento"), pagamento},
                {S("numero"), r.text(S("CTPNUM"))},
                {S("paga"), pagamento.isNull() ? S("N") : S("S")},
                {S("cancelada"), r.text(S("CTPLOGEXCLUSAO")).trimmed()},
                {S("juros"), r.number(S("CTPVLRJURDEV"))},
                {S("nome"), r.text(S("CTPOBS"))},
                {S("id_despesa"), r.integer(S("PLCRED"))},
                {S("filial"), emptyText()},
                {S("marcado"), emptyText()},
                {S("agencia"), emptyText()},
                {S("obs_exclusao"), emptyText()},
                {S("banco"), emptyText()},
                {S("cc"), emptyText()},
                {S("cheque"), emptyText()},
                {S("id_veiculo"), 0},
                {S("id_usuario_pagamento"), 0},
                {S("id_entrada"), 0},
                {S("multa"), r.number(S("CTPVLRMUL"))},
                {S("multa_pct"), r.number(S("CTPPERMUL"))},
                {S("juros_pct"), r.number(S("CTPPERJUR"))},
                {S("forma_pgto"), forma.isEmpty() ? 0 : formas.value(forma, 0)},
                {S("id_conta_corrente"), 1}});
    };
    // The payables keep their source ids: move the sequence past them so the ERP's next
    // payable does not collide with an imported one (never moved back).
    if (engine.run(p) > 0) advanceSequence(target, S("CONTAS_PAGAR"));
}

} // namespace SysPdv
