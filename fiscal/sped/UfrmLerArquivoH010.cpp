#include "fiscal/sped/UfrmLerArquivoH010.h"

#include "core/ui/Messages.h"
#include "fiscal/sped/Sped.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// COD_ITEM is item 2 and QTD item 4 of an H010 line.
constexpr qsizetype kCodItem = 2;
constexpr qsizetype kQtd = 4;

// The product id as the statement compares it: a whole number as written, anything
// else as a quoted literal, so that no code can change the statement.
QString idDoItem(const SpedReader &r)
{
    const QString codigo = r.item(kCodItem);
    if (isWholeNumber(r.itemBytes(kCodItem))) return codigo;
    QString literal = codigo;
    literal.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + literal + QLatin1Char('\'');
}

} // namespace

QStringList lerArquivoH010(const QString &arquivo)
{
    QStringList comandos;
    lerArquivoH010(arquivo, comandos);
    return comandos;
}

void lerArquivoH010(const QString &arquivo, QStringList &comandos)
{
    const SpedText texto(arquivo);
    SpedReader r(texto);
    // Only lines whose record type (item 1) is exactly "H010" are taken (and checked);
    // any other line, "h010" included, is passed over. Nothing after the closing record
    // is read (a signed file carries its signature there).
    while (r.next()) {
        if (r.isRecord("9999")) break;
        if (r.count() < 2 || r.itemBytes(1) != "H010") continue;
        r.requireFields(kQtd);
        const QString qtd = r.decimal(kQtd, QStringLiteral("QTD"), false);
        comandos << QStringLiteral("UPDATE PRODUTOS SET LOJA=") + qtd + QStringLiteral(",ESTOQUE=") + qtd
                        + QStringLiteral(" WHERE ID=") + idDoItem(r) + QLatin1Char(';');
    }
}

TfrmLerArquivoH010::TfrmLerArquivoH010(QWidget *parent) : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmLerArquivoH010"));
    setWindowTitle(QStringLiteral("frmLerArquivoH010"));
    auto *layout = new QVBoxLayout(this);

    auto *grp = new QGroupBox(this);
    grp->setObjectName(QStringLiteral("grp1"));
    auto *grpLayout = new QHBoxLayout(grp);
    auto *lbl = new QLabel(QStringLiteral("Diretorio XML"), grp);
    lbl->setObjectName(QStringLiteral("lbl1"));
    edtDirXml = new QLineEdit(grp);
    edtDirXml->setObjectName(QStringLiteral("edtDirXml"));
    lbl->setBuddy(edtDirXml);
    btn1 = new QPushButton(QStringLiteral("..."), grp);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn1->setMaximumWidth(30);
    grpLayout->addWidget(lbl);
    grpLayout->addWidget(edtDirXml);
    grpLayout->addWidget(btn1);
    layout->addWidget(grp);

    btn2 = new QPushButton(QStringLiteral("Executar"), this);
    btn2->setObjectName(QStringLiteral("btn2"));
    layout->addWidget(btn2);

    mmo1 = new QPlainTextEdit(this);
    mmo1->setObjectName(QStringLiteral("mmo1"));
    mmo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(mmo1);

    connect(btn1, &QPushButton::clicked, this, &TfrmLerArquivoH010::btn1Click);
    connect(btn2, &QPushButton::clicked, this, &TfrmLerArquivoH010::btn2Click);
}

void TfrmLerArquivoH010::btn1Click()
{
    const QString arquivo = FileDialogs::openFile(this, QString());
    if (!arquivo.isEmpty()) edtDirXml->setText(arquivo);
}

void TfrmLerArquivoH010::btn2Click()
{
    if (edtDirXml->text().trimmed().isEmpty()) return;
    const QString arquivo = edtDirXml->text();
    runGuarded([&] {
        // The statements made before a bad line stay in the memo; the error names the line.
        QStringList comandos;
        auto anexar = [&] {
            if (!comandos.isEmpty()) mmo1->appendPlainText(comandos.join(QLatin1Char('\n')));
        };
        try {
            lerArquivoH010(arquivo, comandos);
        } catch (...) {
            anexar();
            throw;
        }
        anexar();
    });
}
