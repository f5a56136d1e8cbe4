#pragma once
// The main window: the list of tools; a double-click opens the entry's window modally
// and frees it when it closes.
#include <QDialog>
#include <QWidget>
#include <array>
#include <functional>

class QListWidget;
class QPushButton;

// Creates a tool window (no owner); nullptr for an entry that opens nothing.
using ToolFactory = std::function<QDialog *()>;

struct ToolEntry
{
    const char *text; // the list text
    ToolFactory open; // empty: the entry opens nothing
};

using ToolTable = std::array<ToolEntry, 40>;

class TfrmPrincipal : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmPrincipal(const ToolTable &table, QWidget *parent = nullptr);

    QListWidget *lstOpcoes() const { return m_lst; }
    // The window of the tool being shown, nullptr when none.
    QDialog *currentTool() const { return m_current; }

public slots:
    void btn1Click();
    void lstOpcoesDblClick();

private:
    const ToolTable &m_table;
    QListWidget *m_lst;
    QPushButton *m_btn1;
    QDialog *m_current = nullptr;
};
