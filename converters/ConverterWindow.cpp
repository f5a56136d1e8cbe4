#include "converters/ConverterWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ConverterLayout buildConverterLayout(QWidget *window, const ConverterLayoutOptions &o)
{
    ConverterLayout l;

    ConnectionGroupOptions src;
    src.title = o.sourceTitle;
    src.role = QStringLiteral("Bm");
    src.connectionName = o.sourceConnection;
    src.defaults = o.sourceRole;
    src.providerName = o.sourceProvider;
    src.databaseDefault = o.sourceDatabase;
    src.databaseReadOnly = o.sourceReadOnly;
    if (o.sourceFileButton) {
        src.fileButton = ConnectionGroupOptions::FileButton::Browse;
        src.fileFilter = QStringLiteral("Firebird (*.fdb *.FDB *.gdb *.GDB);;*.*");
    }
    src.statusName = QStringLiteral("lbl5");
    l.origem = new ConnectionGroup(src, window);
    if (l.origem->btnArquivo()) l.origem->btnArquivo()->setObjectName(QStringLiteral("btn1"));
    l.origem->btnConectar()->setObjectName(QStringLiteral("btn2"));

    ConnectionGroupOptions dst;
    dst.title = QStringLiteral("Norvadeck");
    dst.role = QStringLiteral("Norvadeck");
    dst.connectionName = QStringLiteral("conNorvadeck");
    dst.defaults = Defaults::Role::ProductDb;
    dst.databaseDefault = o.productDatabase;
    dst.statusName = QStringLiteral("lbl10");
    l.norvadeck = new ConnectionGroup(dst, window);
    l.norvadeck->btnConectar()->setObjectName(QStringLiteral("btn4"));

    l.status = new QLabel(window);
    l.status->setObjectName(o.statusName);
    l.pb1 = new QProgressBar(window);
    l.pb1->setObjectName(QStringLiteral("pb1"));
    l.pb1->setValue(0);

    auto *groups = new QHBoxLayout;
    groups->addWidget(l.origem);
    groups->addWidget(l.norvadeck);
    auto *row = new QHBoxLayout;
    for (const auto &[name, caption] : o.buttons) {
        auto *b = new QPushButton(caption, window);
        b->setObjectName(name);
        b->setAutoDefault(false);
        row->addWidget(b);
        l.buttons << b;
    }
    auto *main = new QVBoxLayout(window);
    main->addLayout(groups);
    main->addWidget(l.status);
    main->addWidget(l.pb1);
    main->addLayout(row);
    return l;
}
