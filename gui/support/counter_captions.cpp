/*
 * Builds Russian counter captions, writing numbers with a space between each group of three
 * digits.
 */
#include "gui/support/counter_captions.h"

using namespace Qt::StringLiterals;

namespace glossaro {

// A space goes in every three digits from the right, never before the first digit or a minus sign:
// -1234567 becomes "-1 234 567".
QString groupedNumber(qint64 n) {
    QString digits = QString::number(n);
    for (qsizetype at = digits.size() - 3; at > (digits.startsWith(u'-') ? 1 : 0); at -= 3)
        digits.insert(at, u' ');
    return digits;
}

QString bytesCaption(const QString& what, qint64 bytes) {
    // The last digit 2 to 4 takes "байта", unless the last two are 12 to 14: 22 gives "байта", 12
    // gives "байт".
    const qint64 lastTwo = bytes % 100, last = bytes % 10;
    const bool few = last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14);
    return what + u": "_s + groupedNumber(bytes) + (few ? u" байта"_s : u" байт"_s);
}

QString sentenceCountCaption(qint64 sentences) {
    return u"Всего предложений: "_s + groupedNumber(sentences);
}

QString positionCaption(qint64 position) {
    return u"Позиция: "_s + groupedNumber(position);
}

QString writtenCaption(qint64 written) {
    return u"Записано: "_s + groupedNumber(written);
}

} // namespace glossaro
