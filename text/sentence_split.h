#pragma once

#include "text/sentence_list.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace glossaro {

// Appends the sentences of one UTF-8 line. The first ". " of the rest of the line ends a
// sentence; only a rest without one looks for "! ", and only a rest without either looks
// for "? ". A sentence keeps its mark, the blank after it begins the next sentence, and the
// sentences joined give the line back. An empty line gives one empty sentence.
void splitLine(std::string_view line, std::vector<std::string>& sentences);

// Converts one line from the code page to UTF-8 and appends its sentences.
void splitCodePageLine(std::string_view line, SentenceList& sentences);

// All lines in order: the whole split of a loaded text, appended to sentences. Gives up and
// returns false as soon as cancelled (asked every few thousand lines) says so.
bool splitSentences(const std::vector<std::string>& codePageLines, SentenceList& sentences,
                    const std::function<bool()>& cancelled);
std::vector<std::string> splitSentences(const std::vector<std::string>& codePageLines);

} // namespace glossaro
