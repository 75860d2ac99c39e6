#pragma once

// The captions of the translation page's counters: their words, then the number grouped by
// thousands as a Russian reader writes it ("Размер файла: 3 957 байт").

#include <QString>

namespace glossaro {

// "3 957".
QString groupedNumber(qint64 n);
// "<what>: N байт", the word agreeing with the number (1 байт, 2–4 байта, 5–20 байт, 21 байт …).
QString bytesCaption(const QString& what, qint64 bytes);
QString sentenceCountCaption(qint64 sentences);
QString positionCaption(qint64 position);
QString writtenCaption(qint64 written);

} // namespace glossaro
