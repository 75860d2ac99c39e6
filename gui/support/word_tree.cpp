/*
 * Shows a sentence's translated tokens as a two-level tree, one top node per token with its
 * variants as children, and applies the user's choice of variant back to the sentence. Node order
 * mirrors sentence.tokens and each token's variants, so a position in the tree maps straight to
 * indices in the data. chooseVariant depends on this: it moves the chosen variant to the front in
 * both the data and the tree, then recomputes each token's output through tokenOutput. Texts
 * longer than MaxWordNodeChars UTF-16 units are cut and end in an ellipsis.
 */
#include "gui/support/word_tree.h"

#include "translate/word_translation.h"

#include <QFont>
#include <QTreeWidget>

#include <algorithm>

namespace glossaro {

namespace {

// The tooltip of a name's word node and of its Cyrillic form.
const QString NameNodeTip = QStringLiteral("Имя, записанное по-русски");

} // namespace

QString wordNodeText(const std::string& text) {
    QString shown = QString::fromStdString(text);
    if (shown.size() <= MaxWordNodeChars)
        return shown;
    qsizetype keep = MaxWordNodeChars;
    // If the last kept unit opens a surrogate pair, one unit fewer is kept, so the text never ends
    // in a lone high surrogate.
    if (shown.at(keep - 1).isHighSurrogate())
        --keep; // never half a character
    shown.truncate(keep);
    shown += u'…';
    return shown;
}

void showWordTree(QTreeWidget* tree, const SentenceTranslation& sentence) {
    tree->clear();
    QList<QTreeWidgetItem*> nodes;
    nodes.reserve(static_cast<qsizetype>(sentence.tokens.size()));
    for (const TranslatedToken& token : sentence.tokens) {
        auto* node = new QTreeWidgetItem(QStringList{wordNodeText(token.token)});
        for (const std::string& variant : token.variants)
            new QTreeWidgetItem(node, QStringList{wordNodeText(variant)});
        // For a name, the first variant is its Cyrillic form, shown in italics and with the same
        // tip as the word.
        if (token.isName && node->childCount() > 0) {
            node->setToolTip(0, NameNodeTip);
            QTreeWidgetItem* form = node->child(0);
            form->setToolTip(0, NameNodeTip);
            QFont italic = form->font(0);
            italic.setItalic(true);
            form->setFont(0, italic);
        }
        nodes.append(node);
    }
    tree->addTopLevelItems(nodes);
    tree->expandAll();
}

bool chooseVariant(QTreeWidget* tree, QTreeWidgetItem* item, SentenceTranslation& sentence) {
    if (!item || !item->parent())
        return false; // a word node: its variants are chosen, not the word
    QTreeWidgetItem* word = item->parent();
    const int w = tree->indexOfTopLevelItem(word);
    const int v = word->indexOfChild(item);
    // The tree indices are checked against the sentence, so a tree that is out of step with the
    // sentence leaves both unchanged.
    if (w < 0 || w >= static_cast<int>(sentence.tokens.size()))
        return false;
    TranslatedToken& picked = sentence.tokens[static_cast<std::size_t>(w)];
    std::vector<std::string>& variants = picked.variants;
    if (v < 0 || v >= static_cast<int>(variants.size()))
        return false;
    // rotate moves variant v to the front and keeps the others in order, e.g. [a, b, c] with v = 2
    // becomes [c, a, b].
    std::rotate(variants.begin(), variants.begin() + v, variants.begin() + v + 1);
    picked.picked = true;
    // The same move in the tree keeps node positions matching the data.
    word->insertChild(0, word->takeChild(v));
    tree->setCurrentItem(item);
    // Each token's output is recomputed, not only the one that was picked.
    for (TranslatedToken& token : sentence.tokens)
        token.output = tokenOutput(token.token, token.variants);
    return true;
}

} // namespace glossaro
