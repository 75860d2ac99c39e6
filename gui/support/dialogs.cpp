/*
 * Implements the Dialogs interface with real Qt modal boxes and file dialogs. Each message box
 * shows its text as plain text, and all boxes except showAbout take the application's name as
 * their title. Both file choosers run a QFileDialog modally and return the first selected path, or
 * nullopt when the dialog is cancelled or comes back with nothing selected. textFileFilters builds
 * the wildcard list behind the open dialog's "Text files" filter.
 */
#include "gui/support/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace glossaro {

namespace {

// Box texts often come from outside (a server's reason phrase, a file name, an error): as
// plain text, markup in them can never become a link or change what the box says.
void showBox(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    // Ok is the only button, and exec blocks until the box is closed.
    QMessageBox box(icon, QApplication::applicationName(), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    // A path or a command in a box can be copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
}

} // namespace

void SystemDialogs::showMessage(QWidget* parent, const QString& text) {
    showBox(parent, QMessageBox::Information, text);
}

void SystemDialogs::showError(QWidget* parent, const QString& text) {
    showBox(parent, QMessageBox::Critical, text);
}

QStringList textFileFilters() {
    QStringList names;
    // Each suffix becomes one wildcard, e.g. "txt" gives "*.txt".
    for (const char* suffix :
         {"txt", "text", "md", "markdown", "rst", "csv", "tsv", "log", "asc", "ini", "conf"})
        names << QStringLiteral("*.") + QLatin1String(suffix);
    // Each bare name gives two patterns, the name itself and the name with any suffix, e.g.
    // "README" and "README.*", so "README.md" matches as well.
    for (const char* name :
         {"README", "NEWS", "CHANGES", "CHANGELOG", "COPYING", "INSTALL", "AUTHORS", "LICENSE", "LICENCE",
          "THANKS", "TODO", "HACKING", "BUGS", "CONTRIBUTING", "NOTICE"})
        names << QLatin1String(name) << QLatin1String(name) + QStringLiteral(".*");
    return names;
}

std::optional<QString> SystemDialogs::chooseTextFile(QWidget* parent, const QString& folder) {
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDirectory(folder);
    // The first filter reads "Text files (*.txt *.text … README README.* …)", with the patterns
    // joined by single spaces.
    dialog.setNameFilters(
        {QStringLiteral("Text files (") + textFileFilters().join(QLatin1Char(' ')) + QLatin1Char(')'),
         QStringLiteral("All files (*)")});
    // Testing isEmpty before constFirst keeps an accepted dialog that has no selection from
    // reading an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

Dialogs::SaveAnswer SystemDialogs::askSave(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), text, QMessageBox::NoButton,
                    parent);
    box.setTextFormat(Qt::PlainText);
    // The roles set where each button sits; the answer comes from comparing clickedButton with
    // these pointers, not from exec's return value.
    QPushButton* save = box.addButton(QStringLiteral("Сохранить"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("Не сохранять"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
    // Return presses Сохранить and Esc presses Отмена.
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return SaveAnswer::Save;
    if (box.clickedButton() == discard)
        return SaveAnswer::Discard;
    // Any other way of closing the box, Esc included, counts as Cancel, so the unsaved work is
    // kept.
    return SaveAnswer::Cancel;
}

bool SystemDialogs::confirm(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No); // Return alone never erases anything
    box.setEscapeButton(QMessageBox::No);
    // Esc also gives No, so true comes only from an explicit Yes.
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> SystemDialogs::chooseSaveFile(QWidget* parent, const QString& proposed) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // This order must match the suffixes array in the lambda below: the filter at index i selects
    // suffixes[i].
    const QStringList filters{QStringLiteral("Текст перевода (*.txt)"),
                              QStringLiteral("Двуязычная таблица TSV (*.tsv)"),
                              QStringLiteral("Память переводов TMX 1.4 (*.tmx)")};
    dialog.setNameFilters(filters);
    // "txt" belongs to the first filter, which is the one the dialog starts with.
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // The suffix a typed name gets follows the form chosen.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, filters](const QString& filter) {
                         // E.g. choosing the TSV filter (index 1) makes a typed "notes" become
                         // "notes.tsv".
                         const char* suffixes[] = {"txt", "tsv", "tmx"};
                         // A filter text that is not in the list gives -1 and leaves the current
                         // suffix unchanged.
                         const qsizetype i = filters.indexOf(filter);
                         if (i >= 0)
                             dialog.setDefaultSuffix(QLatin1String(suffixes[i]));
                     });
    // The proposed path sets both the starting folder and the name in the field.
    dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void SystemDialogs::showAbout(QWidget* parent, const QString& title, const QString& text) {
    // Unlike the other boxes, this one takes its title from the caller.
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText); // the folder path comes from outside
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
}

} // namespace glossaro
