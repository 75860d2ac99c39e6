#include "window/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace glossaro {

namespace {

// Box texts often come from outside (a server's reason phrase, a file name, an error): as
// plain text, markup in them can never become a link or change what the box says.
void showBox(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, QApplication::applicationName(), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

void SystemDialogs::showMessage(QWidget* parent, const QString& text) {
    showBox(parent, QMessageBox::Information, text);
}

void SystemDialogs::showError(QWidget* parent, const QString& text) {
    showBox(parent, QMessageBox::Critical, text);
}

std::optional<QString> SystemDialogs::chooseTextFile(QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("\"*.txt\" (*.txt)"));
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace glossaro
