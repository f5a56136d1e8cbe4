#include "converters/SaidaWindow.h"

#include "core/ui/Messages.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kFormato = QStringLiteral("dd/MM/yyyy");
}

SaidaOptionsWidgets addSaidaOptions(QWidget *window)
{
    SaidaOptionsWidgets w;
    w.chkImportarSomenteSaida = new QCheckBox(QStringLiteral("Importar somente Saída"), window);
    w.chkImportarSomenteSaida->setObjectName(QStringLiteral("chkImportarSomenteSaida"));
    w.chkImportarSaida = new QCheckBox(QStringLiteral("Importar Saida"), window);
    w.chkImportarSaida->setObjectName(QStringLiteral("chkImportarSaida"));
    auto *label = new QLabel(QStringLiteral("A partir de"), window);
    w.dtpApartir = new QLineEdit(window);
    w.dtpApartir->setObjectName(QStringLiteral("dtpApartir"));
    w.dtpApartir->setInputMask(QStringLiteral("99/99/9999"));
    w.dtpApartir->setText(QDate(2000, 1, 1).toString(kFormato));
    label->setBuddy(w.dtpApartir);

    auto *row = new QHBoxLayout;
    row->addWidget(w.chkImportarSomenteSaida);
    row->addWidget(w.chkImportarSaida);
    row->addStretch();
    row->addWidget(label);
    row->addWidget(w.dtpApartir);
    if (auto *box = qobject_cast<QBoxLayout *>(window->layout())) box->insertLayout(1, row);
    return w;
}

QDate dataDigitada(const QLineEdit *dtpApartir) { return QDate::fromString(dtpApartir->text(), kFormato); }

QString dataInvalidaMensagem() { return QStringLiteral("Data \"A partir de\" inválida!"); }

SaidaConverterWindow::SaidaConverterWindow(QWidget *parent, const QString &objectName, ConverterLayoutOptions o)
    : ConverterWindow(parent)
{
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("Importador BM"));

    o.sourceReadOnly = true;
    o.productDatabase = QStringLiteral("norvadeck");
    o.statusName = QStringLiteral("lbl11");
    o.buttons = {{QStringLiteral("btn3"), QStringLiteral("Iniciar")}};
    const QList<QPushButton *> buttons = buildLayout(o);
    m_origem->setObjectName(QStringLiteral("grp1"));
    m_norvadeck->setObjectName(QStringLiteral("grp2"));
    m_opcoes = addSaidaOptions(this);
    connect(buttons[0], &QPushButton::clicked, this, &SaidaConverterWindow::btn3Click);

    setFixedSize(sizeHint().expandedTo(QSize(505, 330)));
}

void SaidaConverterWindow::btn3Click()
{
    // The connections are checked before the date, which is checked before the run.
    if (!startGuard({{m_origem, QString()}, {m_norvadeck, QString()}})) return;
    SaidaEscolhida e;
    e.somenteSaida = m_opcoes.chkImportarSomenteSaida->isChecked();
    e.importarSaida = m_opcoes.chkImportarSaida->isChecked();
    e.aPartirDe = dataDigitada(m_opcoes.dtpApartir);
    if (e.importarSaida && !e.aPartirDe.isValid()) return Messages::show(dataInvalidaMensagem(), this);
    iniciar([&](Progress &progress) { converter(e, progress); }, EndMessage::FimHora);
}
