#include "window/page_widgets.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>

#include <limits>

namespace glossaro {

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return b;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    // Labels show words from files and texts from servers: never as markup.
    l->setTextFormat(Qt::PlainText);
    return l;
}

QLineEdit* makeEdit(QWidget* parent, const char* name, const QString& placeholder) {
    auto* e = new QLineEdit(parent);
    e->setPlaceholderText(placeholder);
    e->setObjectName(QString::fromLatin1(name));
    e->setMinimumHeight(28);
    // A sentence or its translation is never cut to fit the field.
    e->setMaxLength(std::numeric_limits<int>::max());
    return e;
}

QTableWidget* makeReportList(QWidget* parent, const char* name, const QStringList& columns) {
    auto* t = new QTableWidget(0, int(columns.size()), parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setHorizontalHeaderLabels(columns);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setShowGrid(true);
    t->verticalHeader()->hide();
    // One text line per row, so that a tall window shows many of them.
    t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 4);
    t->horizontalHeader()->setStretchLastSection(true);
    t->setTabKeyNavigation(false); // Tab leaves the list
    return t;
}

void addClickKeys(QAbstractButton* button, const QList<QKeySequence>& keys) {
    // Owned by the button: the shortcut is live exactly while the button is visible and enabled.
    auto* shortcut = new QShortcut(button);
    shortcut->setKeys(keys);
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->setAutoRepeat(false);
    QObject::connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
    button->setToolTip(button->text() + QStringLiteral(" (") +
                       keys.constFirst().toString(QKeySequence::NativeText) + QLatin1Char(')'));
}

} // namespace glossaro
