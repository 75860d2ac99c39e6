#pragma once

#include <QColor>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QStringList>

class QAbstractButton;
class QEvent;
class QLabel;
class QLineEdit;
class QPoint;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QWidget;

namespace glossaro {

// The blue of the hints on the pages.
inline const QColor HintBlue(0, 128, 255);

// Controls as every page makes them: named for their designer names, at their usual sizes.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption);
QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption);
// An edit starts empty; its hint is a placeholder, shown grey and never taken as its text.
QLineEdit* makeEdit(QWidget* parent, const char* name, const QString& placeholder);
// A list in report style: whole rows selected one at a time, no editing, a grid.
QTableWidget* makeReportList(QWidget* parent, const char* name, const QStringList& columns);

// Keys that click the button from anywhere in its window, but only while the button could be
// clicked: on a hidden page or while the button is off they do nothing. A held key clicks once,
// so a slow hand does not collect a translation twice. The first key is named in the tooltip.
void addClickKeys(QAbstractButton* button, const QList<QKeySequence>& keys);

// Return or Enter without a modifier (the keypad's counts).
bool isPlainReturn(const QEvent* event);

// From now on, the tree's tooltip is the whole text of a word or variant that its column cuts
// off, as plain text; none when the text fits.
void showCutOffTexts(QTreeWidget* tree);

// Gives a button back (enabled) when the work it started does not get as far as started.
class ButtonBackUnlessStarted {
public:
    explicit ButtonBackUnlessStarted(QAbstractButton* button) : m_button(button) {}
    ~ButtonBackUnlessStarted();
    ButtonBackUnlessStarted(const ButtonBackUnlessStarted&) = delete;
    ButtonBackUnlessStarted& operator=(const ButtonBackUnlessStarted&) = delete;
    bool started = false;

private:
    QAbstractButton* m_button;
};

// Two widgets drawn once, when the work in between is done; also after a failure.
class UpdatesPaused {
public:
    UpdatesPaused(QWidget* a, QWidget* b);
    ~UpdatesPaused();
    UpdatesPaused(const UpdatesPaused&) = delete;
    UpdatesPaused& operator=(const UpdatesPaused&) = delete;

private:
    QWidget* m_a;
    QWidget* m_b;
};

// Installed on the application while a request runs: the window paints and answers the
// desktop, but takes no input except the stop button (a click or Esc) and closing.
class InputBlocker final : public QObject {
public:
    InputBlocker(QWidget* stop, QObject* parent) : QObject(parent), m_stop(stop) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isStop(QObject* watched) const;
    QWidget* m_stop;
};

} // namespace glossaro
