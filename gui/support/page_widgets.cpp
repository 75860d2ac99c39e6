#include "gui/support/page_widgets.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QShortcutEvent>
#include <QStyle>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolTip>
#include <QTreeWidget>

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

bool isPlainReturn(const QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

namespace {

void showCutOffText(QTreeWidget* tree, const QPoint& pos, const QPoint& globalPos) {
    const QTreeWidgetItem* item = tree->itemAt(pos);
    if (!item) {
        QToolTip::hideText();
        return;
    }
    const QString text = item->text(0);
    const QRect cell = tree->visualItemRect(item).intersected(tree->viewport()->rect());
    // The item's text keeps this margin on either side, as the style draws it.
    const int margin = tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1;
    if (tree->fontMetrics().horizontalAdvance(text) <= cell.width() - 2 * margin) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(globalPos, Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap), tree->viewport(),
                       cell);
}

class CutOffTextTips final : public QObject {
public:
    explicit CutOffTextTips(QTreeWidget* tree) : QObject(tree), m_tree(tree), m_viewport(tree->viewport()) {}

protected:
    // The viewport still sends events while the tree is half destroyed: nothing of the tree is
    // touched before a tooltip is asked for.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip || watched != m_viewport)
            return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        showCutOffText(m_tree, help->pos(), help->globalPos());
        return true;
    }

private:
    QTreeWidget* m_tree;
    QObject* m_viewport;
};

} // namespace

void showCutOffTexts(QTreeWidget* tree) {
    tree->viewport()->installEventFilter(new CutOffTextTips(tree));
}

ButtonBackUnlessStarted::~ButtonBackUnlessStarted() {
    if (!started)
        m_button->setEnabled(true);
}

UpdatesPaused::UpdatesPaused(QWidget* a, QWidget* b) : m_a(a), m_b(b) {
    m_a->setUpdatesEnabled(false);
    m_b->setUpdatesEnabled(false);
}

UpdatesPaused::~UpdatesPaused() {
    m_a->setUpdatesEnabled(true);
    m_b->setUpdatesEnabled(true);
}

bool InputBlocker::eventFilter(QObject* watched, QEvent* event) {
    // A window passes input on to its widgets, where it is judged.
    if (watched && watched->isWindowType())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return !isStop(watched);
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        return static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape && !isStop(watched);
    case QEvent::Shortcut:
        return static_cast<QShortcutEvent*>(event)->key() != QKeySequence(Qt::Key_Escape);
    default:
        return false;
    }
}

bool InputBlocker::isStop(QObject* watched) const {
    return watched == m_stop || (watched && watched->parent() == m_stop);
}

} // namespace glossaro
