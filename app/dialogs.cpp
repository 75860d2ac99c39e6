/*
 * Wraps Qt's standard dialogs for the window: information and error boxes titled with the
 * application's name, and a picker for a single existing .txt file.
 */
#include "app/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace glossaro {

void SystemDialogs::showMessage(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, QApplication::applicationName(), text, QMessageBox::Ok);
}

void SystemDialogs::showError(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, QApplication::applicationName(), text, QMessageBox::Ok);
}

std::optional<QString> SystemDialogs::chooseTextFile(QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("\"*.txt\" (*.txt)"));
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // Cancelling, or accepting with nothing chosen, gives no value rather than an empty path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace glossaro
