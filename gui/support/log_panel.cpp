#include "gui/support/log_panel.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

namespace glossaro {

void appendLogLine(QTextEdit& log, const QString& text, bool isError) {
    appendLogLines(log, {{text, isError}});
}

void appendLogLines(QTextEdit& log, const QList<QPair<QString, bool>>& lines) {
    if (lines.isEmpty())
        return;
    QTextCursor cursor(log.document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock(); // one layout for all the lines
    int lineStart = cursor.position();
    for (const auto& [text, isError] : lines) {
        lineStart = cursor.position();
        // The line takes the font at the end of the log with the kind's colour and no style.
        QTextCharFormat format = cursor.charFormat();
        format.setForeground(isError ? QColor(0xFF, 0x00, 0x00) : QColor(0x00, 0x80, 0x00));
        format.setFontWeight(QFont::Normal);
        format.setFontItalic(false);
        format.setFontUnderline(false);
        format.setFontStrikeOut(false);
        // The line's own block carries the colour too, so an empty line has it as well.
        cursor.setBlockCharFormat(format);
        cursor.insertText(text, format);
        cursor.insertBlock(QTextBlockFormat(), format);
    }
    cursor.endEditBlock();

    QTextCursor caret(log.document());
    caret.setPosition(lineStart);
    log.setTextCursor(caret);
}

} // namespace glossaro
