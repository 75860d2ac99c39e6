/*
 * Edits the ending rules of words.ini through TForm1's two-column table ListView2. refillRulesList
 * fills the table from the form's Endings with each ending's rule from the [ending] section.
 * Button13Click adds rows and MenuItem7Click removes them, both in the table only. Nothing reaches
 * words.ini until saveRulesList replaces the whole section with the table's rows and has the form
 * read its Endings again.
 */
#include "settings/rules_editor.h"

#include "app/tform1.h"
#include "platform/ini_store.h"
#include "settings/settings_rules.h"

#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>

namespace {

constexpr const char* kSection = "ending";

// A cell without an item reads as empty text, so it compares and is saved as an empty string.
QString cellText(const QTableWidget* list, int row, int column) {
    const QTableWidgetItem* item = list->item(row, column);
    return item ? item->text() : QString();
}

// The new row goes at the end; the table takes ownership of both items.
void appendRow(QTableWidget* list, const QString& ending, const QString& rule) {
    const int row = list->rowCount();
    list->insertRow(row);
    list->setItem(row, 0, new QTableWidgetItem(ending));
    list->setItem(row, 1, new QTableWidgetItem(rule));
}

// Gives the first selected row, or -1 when nothing is selected; with several rows selected only
// the first counts.
int selectedRow(const QTableWidget* list) {
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

} // namespace

namespace glossaro {

void refillRulesList(TForm1& form) {
    QTableWidget* list = form.ListView2;
    list->setRowCount(0);
    for (const std::string& ending : form.Endings)
        appendRow(list, QString::fromStdString(ending),
                  QString::fromStdString(form.WordsIni->readString(kSection, ending, "")));
}

// Endings is cleared and the section erased before writing, so rows removed in the table leave the
// file; ReadEndings then rebuilds Endings from what was just written.
void saveRulesList(TForm1& form) {
    form.Endings.clear();
    form.WordsIni->eraseSection(kSection);
    const QTableWidget* list = form.ListView2;
    for (int row = 0; row < list->rowCount(); ++row)
        form.WordsIni->writeString(kSection, cellText(list, row, 0).toStdString(),
                                   cellText(list, row, 1).toStdString());
    form.ReadEndings();
}

} // namespace glossaro

// The checks refuse silently: the fields keep their text for the user to correct.
void TForm1::Button13Click() {
    // acceptedEnding trims blanks, so " ing " arrives as "ing", and a refused ending leaves both
    // fields unchanged.
    const std::optional<std::string> ending = glossaro::acceptedEnding(le1->text().toStdString());
    if (!ending)
        return;
    const QString caption = QString::fromStdString(*ending);
    // Duplicates are found by exact match against the trimmed ending in column 0.
    for (int row = 0; row < ListView2->rowCount(); ++row) {
        if (cellText(ListView2, row, 0) == caption)
            return;
    }
    // The rule text is taken as typed, unchecked and possibly empty.
    appendRow(ListView2, caption, le2->text());
}

// The menu opens only when a row is selected, so MenuItem7Click has a row to remove.
void TForm1::ListView2MouseDown(Qt::MouseButton button, const QPoint& globalPos) {
    if (button == Qt::RightButton && selectedRow(ListView2) >= 0)
        PopupMenu1->popup(globalPos);
}

void TForm1::MenuItem7Click() {
    const int row = selectedRow(ListView2);
    if (row >= 0)
        ListView2->removeRow(row);
}
