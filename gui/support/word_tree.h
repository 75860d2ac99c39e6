#pragma once

// The word tree of a translated sentence: a node for each token, its variants below it, the
// first the one the sentence uses. A name written in Cyrillic is marked, so that the reader
// knows it was written out, not translated.

#include "translate/sentence_translator.h"

#include <QString>

#include <string>

class QTreeWidget;
class QTreeWidgetItem;

namespace glossaro {

// A node shows at most this many characters, and "…" after them: a token of a whole megabyte
// would make every repaint of the tree take most of a second.
inline constexpr qsizetype MaxWordNodeChars = 2000;
QString wordNodeText(const std::string& text);

// The tree shows the sentence's tokens and variants, expanded.
void showWordTree(QTreeWidget* tree, const SentenceTranslation& sentence);

// A variant node chosen: it becomes its word's first variant, in the tree and in `sentence`,
// and each word's output goes back to its first variant (the caller agrees them again). False
// for a word node or an item that is not the sentence's.
bool chooseVariant(QTreeWidget* tree, QTreeWidgetItem* item, SentenceTranslation& sentence);

} // namespace glossaro
