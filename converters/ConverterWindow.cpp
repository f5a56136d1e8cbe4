#include "converters/ConverterWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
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
    src.defaults = Defaults::Role::FirebirdSource;
    src.databaseDefault = o.sourceDatabase;
    src.databaseReadOnly = o.sourceReadOnly;
    src.fileButton = ConnectionGroupOptions::FileButton::Browse;
    src.fileFilter = QStringLiteral("Firebird (*.fdb *.FDB *.gdb *.GDB);;*.*");
    src.statusName = QStringLiteral("lbl5");
    if (o.source != ConverterLayoutOptions::Source::FirebirdFile)
        src.fileButton = ConnectionGroupOptions::FileButton::Inert;
    if (o.source == ConverterLayoutOptions::Source::SqlServerWindows) {
        src.defaults = Defaults::Role::SqlServerSource;
        src.applyLogin = false;
        src.fileFilter.clear();
    }
    if (o.source == ConverterLayoutOptions::Source::PostgresDatabase) {
        src.defaults = Defaults::Role::PostgresSource;
        src.providerName = QStringLiteral("postgreSQL"); // as the one such window writes it
        src.fileButton = ConnectionGroupOptions::FileButton::None;
        src.fileFilter.clear();
    }
    l.origem = new ConnectionGroup(src, window);
    if (o.source == ConverterLayoutOptions::Source::SqlServerWindows) {
        // Windows login: the group has no user or password to type.
        for (QLineEdit *e : {l.origem->edtUsuario(), l.origem->edtSenha()}) {
            e->hide();
            for (QLabel *label : l.origem->findChildren<QLabel *>())
                if (label->buddy() == e) label->hide();
        }
    }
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
