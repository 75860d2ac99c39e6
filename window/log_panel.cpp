#include "window/log_panel.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

namespace glossaro {

void appendLogLine(QTextEdit& log, const QString& text, bool isError) {
    QTextCursor cursor(log.document());
    cursor.movePosition(QTextCursor::End);
    const int lineStart = cursor.position();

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

    QTextCursor caret(log.document());
    caret.setPosition(lineStart);
    log.setTextCursor(caret);
}

} // namespace glossaro
