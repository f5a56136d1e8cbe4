/*
 * Builds the main window from a tool table: one list row per entry, in table order, plus a quit
 * button, sized from a font scale and the widest row, then centred on the primary screen. A
 * double-click finds the entry at the row's index, calls its factory and runs the returned dialog
 * modally, owning it and destroying it afterwards; m_current points to the dialog only while it
 * runs. The table is held by reference, so it must outlive the window, as the static table from
 * toolTable does.
 */
#include "app/UfrmPrincipal.h"

#include "core/db/Connection.h"
#include "core/ui/FontScale.h"
#include "core/ui/Messages.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <memory>

TfrmPrincipal::TfrmPrincipal(const ToolTable &table, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_table(table)
{
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowTitle(QStringLiteral("Conversor"));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(13);
    setFont(f);

    m_lst = new QListWidget(this);
    m_lst->setObjectName(QStringLiteral("lstOpcoes"));
    // Row i shows m_table[i].text, read as UTF-8; lstOpcoesDblClick relies on this index match.
    for (const ToolEntry &e : m_table) m_lst->addItem(QString::fromUtf8(e.text));
    connect(m_lst, &QListWidget::itemDoubleClicked, this, &TfrmPrincipal::lstOpcoesDblClick);

    m_btn1 = new QPushButton(QStringLiteral("Sair"), this);
    m_btn1->setObjectName(QStringLiteral("btn1"));
    connect(m_btn1, &QPushButton::clicked, this, &TfrmPrincipal::btn1Click);

    // The list as drawn (454 x 566, the button centred below it, every entry in sight),
    // scaled to the font here and grown where its entries need more room.
    const FontScale scale(font(), kSansSerif8Cell);
    int widest = 0;
    for (int i = 0; i < m_lst->count(); ++i)
        widest = qMax(widest, m_lst->fontMetrics().horizontalAdvance(m_lst->item(i)->text()));
    const int chrome = 2 * m_lst->frameWidth() + m_lst->style()->pixelMetric(QStyle::PM_ScrollBarExtent)
                       + 4 * m_lst->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8;
    // For example, if the scaled 454 stays 454 but the widest text is 500 px and the chrome 30 px,
    // the list becomes 530 px wide.
    const int width = qMax(scale.x(454), widest + chrome);
    const int listHeight = qMax(scale.y(566), m_lst->count() * m_lst->sizeHintForRow(0) + 2 * m_lst->frameWidth() + 2);
    const QSize button = scale.size(89, 33).expandedTo(m_btn1->sizeHint());
    m_lst->setGeometry(0, 0, width, listHeight);
    m_btn1->setGeometry((width - button.width()) / 2, listHeight + scale.y(6), button.width(), button.height());
    setFixedSize(width, listHeight + scale.y(6) + button.height() + scale.y(8));

    if (const QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TfrmPrincipal::btn1Click()
{
    QApplication::quit();
}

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
        // Cleared before the dialog is freed, so currentTool never returns a dangling pointer.
        m_current = nullptr;
        window.reset();
        Messages::error(currentExceptionText(), this);
        return;
    }
    m_current = nullptr;
}
