#pragma once

class QString;
class QTextEdit;

namespace glossaro {

// Appends one line to the event log: green, or red for an error, in the font at the end of
// the log with no style; the caret then stands at the start of that line.
void appendLogLine(QTextEdit& log, const QString& text, bool isError);

} // namespace glossaro
