#pragma once

#include <QString>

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
    // The open-file dialog with the one filter "*.txt"; nullopt when the user cancels.
    virtual std::optional<QString> chooseTextFile(QWidget* parent) = 0;

    enum class SaveAnswer { Save, Discard, Cancel };
    // The question about unsaved work: "Сохранить", "Не сохранять", "Отмена".
    virtual SaveAnswer askSave(QWidget* parent, const QString& text) = 0;
    // A yes/no question whose default button is "No": true only for a deliberate "Yes".
    virtual bool confirm(QWidget* parent, const QString& text) = 0;
    // The save-file dialog, proposing a path; nullopt when the user cancels.
    virtual std::optional<QString> chooseSaveFile(QWidget* parent, const QString& proposed) = 0;
    // The box about the program.
    virtual void showAbout(QWidget* parent, const QString& title, const QString& text) = 0;
};

class SystemDialogs final : public Dialogs {
public:
    void showMessage(QWidget* parent, const QString& text) override;
    void showError(QWidget* parent, const QString& text) override;
    std::optional<QString> chooseTextFile(QWidget* parent) override;
    SaveAnswer askSave(QWidget* parent, const QString& text) override;
    bool confirm(QWidget* parent, const QString& text) override;
    std::optional<QString> chooseSaveFile(QWidget* parent, const QString& proposed) override;
    void showAbout(QWidget* parent, const QString& title, const QString& text) override;
};

} // namespace glossaro
