// The text path on any bytes: lines, the code page both ways, sentences, tokens and words,
// variants and capitals. Each step must give back what it was given when put together again.
#include "platform/codepage.h"
#include "text/prose_split.h"
#include "text/sentence_split.h"
#include "text/source_text.h"
#include "text/split_mode.h"
#include "translate/word_cut.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace cp = glossaro::codepage;

namespace {

void check(bool ok) {
    if (!ok)
        std::abort();
}

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The lines, with the break that ended each, give the text back; no line holds a break.
void checkLines(std::string_view text) {
    const std::vector<std::string> lines = cp::splitLines(text);
    std::size_t p = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        check(line.find_first_of("\r\n") == std::string::npos);
        check(text.substr(p, line.size()) == line);
        p += line.size();
        if (p == text.size()) {
            check(i + 1 == lines.size());
            break;
        }
        p += text.substr(p, 2) == "\r\n" ? 2 : 1;
    }
    check(p == text.size());
    check(lines.empty() == text.empty());

    for (const std::string& line : glossaro::fileTextLines(text))
        check(line.find_first_of("\r\n") == std::string::npos);
}

void checkCodePage(std::string_view bytes) {
    const std::string utf8 = cp::toUtf8(bytes);
    check(cp::isValidUtf8(utf8));
    check(cp::fromUtf8(utf8) == bytes); // every byte of the code page has its character

    bool ascii = true;
    for (const char c : bytes)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    check(cp::isAscii(bytes) == ascii);

    // Taken as UTF-8: at most one byte per input byte, and a second pass changes nothing.
    const std::string narrowed = cp::fromUtf8(bytes);
    check(narrowed.size() <= bytes.size());
    check(cp::fromUtf8(cp::toUtf8(narrowed)) == narrowed);
    if (ascii)
        check(narrowed == bytes);
}

void checkVariantsAndCapitals(std::string_view text) {
    const std::vector<std::string> variants = glossaro::splitVariants(text);
    if (text.find('"') == std::string_view::npos) {
        std::string joined;
        for (std::size_t i = 0; i < variants.size(); ++i)
            joined += (i ? "," : "") + variants[i];
        check(joined == text);
    }
    for (const std::string& variant : variants) {
        const std::string capital = glossaro::capitalizeFirst(variant);
        check(capital.empty() == variant.empty());
        if (!variant.empty() && cp::isValidUtf8(variant)) {
            check(cp::isValidUtf8(capital));
            // Only the first character changes.
            std::size_t first = 1;
            while (first < variant.size() && (static_cast<unsigned char>(variant[first]) & 0xC0) == 0x80)
                ++first;
            const std::string_view rest = std::string_view(variant).substr(first);
            check(capital.size() >= rest.size() && capital.substr(capital.size() - rest.size()) == rest);
        }
    }
}

void checkTokens(std::string_view sentence) {
    const std::vector<std::string> tokens = glossaro::cutTokens(sentence);
    std::string joined;
    for (const std::string& token : tokens) {
        check(!token.empty());
        joined += token;
        const glossaro::CutToken cut = glossaro::cutToken(token);
        if (cut.hasAtSign) {
            check(token.find('@') != std::string::npos);
            continue;
        }
        check(std::string(cut.prefix) + std::string(cut.word) + std::string(cut.suffix) == token);
        check(cut.word.empty() || isAsciiLetter(cut.word.front()));
        check(cut.word.empty() || cut.capital == (cut.word.front() >= 'A' && cut.word.front() <= 'Z'));
        const std::string key = glossaro::wordKey(cut.word);
        check(key.size() <= cut.word.size());
        for (const char c : key)
            check(!(c >= 'A' && c <= 'Z'));
    }
    check(joined == sentence);

    const std::string cut = glossaro::cutTo255(sentence);
    check(cut.size() <= 255 && sentence.substr(0, cut.size()) == cut);
    check(sentence.size() <= 255 ? cut == sentence : cut.size() >= 252);
    if (cp::isValidUtf8(sentence))
        check(cp::isValidUtf8(cut));
}

void checkSentences(std::string_view codePageLine) {
    std::vector<std::string> sentences;
    glossaro::splitLine(codePageLine, sentences);
    check(!sentences.empty());
    std::string joined;
    for (std::size_t i = 0; i < sentences.size(); ++i) {
        const std::string& s = sentences[i];
        joined += s;
        if (i + 1 < sentences.size()) {
            check(!s.empty());
            const char mark = s.back();
            check(mark == '.' || mark == '!' || mark == '?');
            check(sentences[i + 1].front() == ' ');
        }
    }
    check(joined == codePageLine);

    glossaro::SentenceList converted;
    glossaro::splitCodePageLine(codePageLine, converted);
    check(converted.size() == sentences.size());
    joined.clear();
    for (const std::string_view s : converted)
        joined += s;
    check(joined == cp::toUtf8(codePageLine));

    for (const std::string_view s : converted)
        checkTokens(s);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}

// The prose split of a file's lines: no empty sentence, none with a blank at either end, and
// every byte but blanks, line breaks and lines of only punctuation comes back, in order.
void checkProse(std::string_view fileBytes) {
    const std::vector<std::string> lines = glossaro::fileTextLines(fileBytes, glossaro::SplitMode::Prose);
    std::string given;
    for (const std::string& line : lines) {
        check(cp::isValidUtf8(line));
        if (glossaro::isDecorationLine(line))
            continue;
        for (const char c : line)
            given += isBlank(c) ? std::string() : std::string(1, c);
    }
    std::string taken;
    for (const std::string& s : glossaro::splitProse(lines)) {
        check(!s.empty() && !isBlank(s.front()) && !isBlank(s.back()));
        check(s.find_first_of("\r\n") == std::string::npos);
        for (const char c : s)
            taken += isBlank(c) ? std::string() : std::string(1, c);
        checkTokens(s);
    }
    check(taken == given);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    checkLines(text);
    checkCodePage(text);
    checkVariantsAndCapitals(text);
    for (const std::string& line : cp::splitLines(text))
        checkSentences(line);
    // Text taken in as UTF-8 goes the same way once narrowed to the code page.
    for (const std::string& line : glossaro::unicodeTextLines(text))
        checkSentences(line);
    checkProse(text);
    glossaro::TextCheck textCheck;
    textCheck.feed(text);
    check(!textCheck.refused() || !textCheck.isText());
    return 0;
}
