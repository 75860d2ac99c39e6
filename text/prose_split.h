#pragma once

// prose_split.cpp runs past 800 lines: the abbreviation, number and list rules read in the
// order they apply to one byte stream, and split apart each would need the scanner's state.

#include "text/sentence_list.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace glossaro {

// Splits UTF-8 lines into the sentences a reader sees. Lines are first joined into
// paragraphs: a line break inside a paragraph becomes one blank, and a hyphen at the end of
// a line before a lower-case letter joins the two halves of the word. A blank line ends a
// paragraph, as does the start of a list item, a line indented deeper than the one before,
// and the line after one that ends in ":"; a line of only punctuation and symbols (an
// underline, "* * *") ends one and gives no sentence. A paragraph of a few short lines without any
// sentence mark (an address, a title block) keeps its lines apart.
//
// Inside a paragraph ".", "!", "?", "…" and their runs end a sentence when a blank follows
// and then what starts one (an upper-case letter, a digit, an opening quote or bracket, an
// enumerated item) or the end of the paragraph; closing quotes and brackets stay with the
// sentence. A full stop ends nothing after a title (Mr., Dr.), after an initial or another
// known abbreviation unless a word that plainly starts a sentence follows, before the number
// of "p.", "No.", "fig.", or inside brackets or quotes that the sentence goes on after.
// Sentences carry no blanks at either end; blank lines give no sentence.
//
// Gives up and returns false as soon as cancelled (asked every few thousand lines) says so.
bool splitProse(const std::vector<std::string>& utf8Lines, SentenceList& sentences,
                const std::function<bool()>& cancelled);
std::vector<std::string> splitProse(const std::vector<std::string>& utf8Lines);

// Whether the split takes a UTF-8 line for a line of only punctuation and symbols, which
// gives no sentence.
bool isDecorationLine(std::string_view utf8Line);

// The same split fed a line at a time. A paragraph's sentences are appended to sentences
// once it has ended (at a later line, or at finish), so that a caller may take them away
// between lines and never hold the sentences of a whole text.
class ProseSplit {
public:
    explicit ProseSplit(SentenceList& sentences);
    ~ProseSplit();
    ProseSplit(const ProseSplit&) = delete;
    ProseSplit& operator=(const ProseSplit&) = delete;

    void addLine(std::string_view utf8Line);
    // Ends the last paragraph; after that no line may follow.
    void finish();

private:
    class Splitter;
    std::unique_ptr<Splitter> m_splitter;
};

} // namespace glossaro
