#pragma once

#include "text/sentence_list.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace glossaro {

class TextFileReader;

// How a loaded text becomes sentences. Lines: each line in the code page is cut at ". ",
// "! " and "? " (splitSentences). Prose: the text stays Unicode, lines are joined into
// paragraphs and cut where a reader sees sentences end (splitProse).
enum class SplitMode { Lines, Prose };

// The lines of a chosen text file (see fileTextLines) or of Unicode text, in the form the
// split of the mode takes: the code page for Lines, UTF-8 for Prose, where a character the
// code page lacks is kept.
std::vector<std::string> fileTextLines(std::string_view fileBytes, SplitMode mode);
std::vector<std::string> unicodeTextLines(std::string_view utf8, SplitMode mode);

// The size shown for a loaded text, counted in the code page whatever the mode: one byte per
// character, and a CR LF per line.
std::int64_t textSize(const std::vector<std::string>& lines, SplitMode mode);

// The split of lines taken in for the mode, appended to sentences; false once cancelled.
bool splitText(const std::vector<std::string>& lines, SplitMode mode, SentenceList& sentences,
               const std::function<bool()>& cancelled);

// The sentences of a text file's bytes, or of Unicode text, exactly as the window lists them.
std::vector<std::string> fileSentences(std::string_view fileBytes, SplitMode mode);
std::vector<std::string> unicodeTextSentences(std::string_view utf8, SplitMode mode);

// The same sentences of a file handed over a few at a time (a line's for Lines, a paragraph's
// for Prose, often none) with the bytes of the text done and in all, the last time with all
// done; onSentences may take them away. A long text is so never held as a list of all its
// sentences.
using SentencesHandler = std::function<void(SentenceList& sentences, std::int64_t done, std::int64_t total)>;
void forEachFileSentences(std::string fileBytes, SplitMode mode, const SentencesHandler& onSentences);
// The same read from the file as it goes; the line split takes the file's bytes whole.
void forEachFileSentences(TextFileReader& file, SplitMode mode, const SentencesHandler& onSentences);

} // namespace glossaro
