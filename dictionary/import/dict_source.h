#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace glossaro {

// One article as the source dictionary holds it: its headword and its text, both UTF-8.
struct SourceArticle {
    std::string headword;
    std::string text;
};

// What a dictionary file and the files beside it hold, before any conversion.
struct SourceDictionary {
    std::string file; // the file the user named
    std::vector<SourceArticle> articles;
    // Alternative headwords (StarDict .syn): the word and the headword of its article.
    std::vector<std::pair<std::string, std::string>> synonyms;
    std::int64_t infoEntries = 0; // entries that describe the dictionary itself, not words
    // The articles are finished entries (a tab-separated file imported with --exact): the text
    // is the variants as they are to be stored, separated by commas; an empty one translates
    // to nothing.
    bool finished = false;
    // Each article is a list of translations and nothing else (a tab-separated file), not a
    // dictionary article with labels, examples and explanations to leave out.
    bool translationLists = false;
};

// dictd: NAME.index with NAME.dict.dz or NAME.dict beside it.
SourceDictionary readDictd(const std::string& indexPath);
// StarDict: NAME.ifo with NAME.idx(.gz), NAME.dict(.dz) and an optional NAME.syn beside it.
SourceDictionary readStarDict(const std::string& ifoPath);
// Tab-separated UTF-8 text: word TAB translation, one a line; empty lines and lines that
// begin with '#' are ignored.
SourceDictionary readTabSeparated(const std::string& path);

// Picks the reader from the file's name (.index, .ifo, .tsv/.tab/.txt). Every reader throws
// ImportError naming the file, and the line or byte offset, for input it cannot take.
SourceDictionary readDictionary(const std::string& path);

// The position of the first byte that is not part of valid UTF-8, or npos.
std::size_t invalidUtf8At(const std::string& text);

// Readable text of an article written in HTML, Pango or XDXF markup: line breaks kept, tags
// dropped, entities decoded, transcriptions kept in square brackets.
std::string markupToText(const std::string& markup);

} // namespace glossaro
