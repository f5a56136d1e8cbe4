#include "converters/SaidaWindow.h"

#include "core/ui/FixedWindow.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

SaidaOptionsWidgets addSaidaOptions(QWidget *window)
{
    SaidaOptionsWidgets w;
    w.chkImportarSomenteSaida = new QCheckBox(QStringLiteral("Importar somente Saída"), window);
    w.chkImportarSomenteSaida->setObjectName(QStringLiteral("chkImportarSomenteSaida"));
    w.chkImportarSaida = new QCheckBox(QStringLiteral("Importar Saida"), window);
    w.chkImportarSaida->setObjectName(QStringLiteral("chkImportarSaida"));
    auto *label = new QLabel(QStringLiteral("A partir de"), window);
    // A picker holds only real dates: the day is chosen from its calendar or typed
    // part by part, never a text that the run would have to refuse.
    w.dtpApartir = new QDateEdit(QDate(2000, 1, 1), window);
    w.dtpApartir->setObjectName(QStringLiteral("dtpApartir"));
    w.dtpApartir->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    w.dtpApartir->setCalendarPopup(true);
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

    fixWindow(this, QSize(505, 330), FixedTitleBar::Unchanged);
}

void SaidaConverterWindow::btn3Click()
{
    if (!startGuard({{m_origem, QString()}, {m_norvadeck, QString()}})) return;
    SaidaEscolhida e;
    e.somenteSaida = m_opcoes.chkImportarSomenteSaida->isChecked();
    e.importarSaida = m_opcoes.chkImportarSaida->isChecked();
    e.aPartirDe = m_opcoes.dtpApartir->date();
    iniciar([&](Progress &progress) { converter(e, progress); }, EndMessage::FimHora);
}
