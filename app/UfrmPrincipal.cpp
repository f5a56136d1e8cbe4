#include "app/UfrmPrincipal.h"

#include "core/ui/Messages.h"
#include "core/ui/ToolWindow.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <memory>

TfrmPrincipal::TfrmPrincipal(const ToolTable &table, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_table(table)
{
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowTitle(QStringLiteral("Conversor"));
    setFixedSize(454, 613);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(13);
    setFont(f);

    m_lst = new QListWidget(this);
    m_lst->setObjectName(QStringLiteral("lstOpcoes"));
    m_lst->setGeometry(0, 0, 454, 566);
    for (const ToolEntry &e : m_table) m_lst->addItem(QString::fromUtf8(e.text));
    connect(m_lst, &QListWidget::itemDoubleClicked, this, &TfrmPrincipal::lstOpcoesDblClick);

    m_btn1 = new QPushButton(QStringLiteral("Sair"), this);
    m_btn1->setObjectName(QStringLiteral("btn1"));
    m_btn1->setGeometry(183, 572, 89, 33);
    connect(m_btn1, &QPushButton::clicked, this, &TfrmPrincipal::btn1Click);

    if (const QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TfrmPrincipal::btn1Click() { QApplication::quit(); }

void TfrmPrincipal::lstOpcoesDblClick()
{
    const int index = m_lst->currentRow();
    if (index < 0 || index >= int(m_table.size())) return;
    const ToolEntry &entry = m_table[size_t(index)];
    if (!entry.open) return;
    // The window lives exactly as long as it is shown; an error while it is created or
    // shown is reported and the list stays usable.
    std::unique_ptr<QDialog> window;
    try {
        window.reset(entry.open());
        if (!window) return;
        m_current = window.get();
        window->exec();
    } catch (...) {
        m_current = nullptr;
        window.reset();
        Messages::show(currentExceptionText(), this);
        return;
    }
    m_current = nullptr;
}
