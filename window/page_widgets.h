#pragma once

#include <QColor>
#include <QKeySequence>
#include <QList>
#include <QStringList>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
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

} // namespace glossaro
