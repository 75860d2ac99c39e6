#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace glossaro {

// Modal boxes and the open-file dialog, behind an interface so that tests can answer them.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A modal box with the text and an OK button.
    virtual void showMessage(QWidget* parent, const QString& text) = 0;
    // The box for a failure that escaped an event handler.
    virtual void showError(QWidget* parent, const QString& text) = 0;
    // The open-file dialog for a text, starting in folder: "Text files" (textFileFilters) or
    // "All files (*)"; a typed name gets no suffix. nullopt when the user cancels.
    virtual std::optional<QString> chooseTextFile(QWidget* parent, const QString& folder) = 0;

    enum class SaveAnswer { Save, Discard, Cancel };
    // The question about unsaved work: "Сохранить", "Не сохранять", "Отмена".
    virtual SaveAnswer askSave(QWidget* parent, const QString& text) = 0;
    // A yes/no question whose default button is "No": true only for a deliberate "Yes".
    virtual bool confirm(QWidget* parent, const QString& text) = 0;
    // The save-file dialog, proposing a path, with the output's three forms (plain text, a
    // bilingual TSV table, TMX 1.4); the chosen name's suffix tells the form. nullopt when the
    // user cancels.
    virtual std::optional<QString> chooseSaveFile(QWidget* parent, const QString& proposed) = 0;
    // The box about the program.
    virtual void showAbout(QWidget* parent, const QString& title, const QString& text) = 0;
};

// The names the open dialog's "Text files" filter shows: the usual suffixes of text and the
// names of the text files that come without one.
QStringList textFileFilters();

class SystemDialogs final : public Dialogs {
public:
    void showMessage(QWidget* parent, const QString& text) override;
    void showError(QWidget* parent, const QString& text) override;
    std::optional<QString> chooseTextFile(QWidget* parent, const QString& folder) override;
    SaveAnswer askSave(QWidget* parent, const QString& text) override;
    bool confirm(QWidget* parent, const QString& text) override;
    std::optional<QString> chooseSaveFile(QWidget* parent, const QString& proposed) override;
    void showAbout(QWidget* parent, const QString& title, const QString& text) override;
};

} // namespace glossaro
