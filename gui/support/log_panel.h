#pragma once

#include <QList>
#include <QPair>
#include <QString>
class QTextEdit;

namespace glossaro {

// Appends one line to the event log: green, or red for an error, in the font at the end of
// the log with no style; the caret then stands at the start of that line.
void appendLogLine(QTextEdit& log, const QString& text, bool isError);
// The same for several lines at once; the caret then stands at the start of the last.
void appendLogLines(QTextEdit& log, const QList<QPair<QString, bool>>& lines);

} // namespace glossaro
