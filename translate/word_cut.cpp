/*
 * Splits a sentence into tokens, cuts each token into prefix, word and suffix around its first
 * ASCII letter, and turns words into dictionary keys. The views in a CutToken point into the token
 * passed in, so the token must outlive them. splitVariants reads a stored dictionary value into
 * variants. capitalizeFirst upper-cases the first character of the chosen variant when the source
 * word began with a capital.
 */
#include "translate/word_cut.h"

#include "platform/text.h"

#include <QByteArray>
#include <QString>

namespace glossaro {
namespace {

using text::RightQuote;

bool isAsciiLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isWordByte(unsigned char c) {
    // Any one of the U+2019 bytes counts by itself, so the word run never checks that they form
    // the whole sequence.
    return isAsciiLetter(c) || c == '-' || c == '\'' || c == 0xE2 || c == 0x80 || c == 0x99;
}

bool isEdgeByte(unsigned char c) {
    return c == ' ' || c == '-' || c == '\'' || c == 0xE2 || c == 0x80 || c == 0x99;
}

} // namespace

// A new token starts at the first non-blank byte after a blank, so each blank stays on the token
// before it: "  a b" gives "  ", "a " and "b". An empty sentence gives no tokens.
std::vector<std::string> cutTokens(std::string_view sentence) {
    std::vector<std::string> tokens;
    std::size_t start = 0;
    bool blankSeen = false;
    for (std::size_t i = 0; i < sentence.size(); ++i) {
        if (sentence[i] == ' ') {
            blankSeen = true;
        } else if (blankSeen) {
            blankSeen = false;
            tokens.emplace_back(sentence.substr(start, i - start));
            start = i;
        }
    }
    if (start < sentence.size())
        tokens.emplace_back(sentence.substr(start));
    return tokens;
}

CutToken cutToken(std::string_view token) {
    CutToken cut;
    if (token.find('@') != std::string_view::npos) {
        cut.hasAtSign = true;
        return cut;
    }
    std::size_t p = 0;
    while (p < token.size() && !isAsciiLetter(static_cast<unsigned char>(token[p])))
        ++p;
    // With no letter at all, the whole token becomes the suffix, and the prefix and word stay
    // empty.
    if (p == token.size()) {
        cut.suffix = token;
        return cut;
    }
    cut.capital = token[p] >= 'A' && token[p] <= 'Z';
    cut.prefix = token.substr(0, p);
    std::size_t q = p;
    while (q < token.size() && isWordByte(static_cast<unsigned char>(token[q])))
        ++q;
    // The word starts with a letter, which is no edge byte, so it never empties.
    std::size_t wordEnd = q;
    // For example, "word-," runs up to the comma and then steps back over '-', giving word "word"
    // and suffix "-,". "(don't)." gives prefix "(", word "don't" and suffix ").".
    while (isEdgeByte(static_cast<unsigned char>(token[wordEnd - 1])))
        --wordEnd;
    cut.word = token.substr(p, wordEnd - p);
    cut.suffix = token.substr(wordEnd);
    return cut;
}

std::string wordKey(std::string_view word) {
    std::string key;
    key.reserve(word.size());
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        if (c >= 'A' && c <= 'Z') {
            key += static_cast<char>(c - 'A' + 'a');
        } else if (word.substr(i, RightQuote.size()) == RightQuote) {
            key += '\'';
            i += RightQuote.size() - 1;
        } else {
            key += c;
        }
    }
    return key;
}

std::string_view prefix255(std::string_view text) {
    return text::prefixAtCharacterBoundary(text, 255);
}

std::string cutTo255(std::string_view text) {
    return std::string(prefix255(text));
}

std::vector<std::string> splitVariants(std::string_view list) {
    std::vector<std::string> variants;
    std::size_t i = 0;
    const std::size_t n = list.size();
    bool first = true;
    // For example, `a,"b""c",` gives a, b"c and an empty variant. ",x" gives an empty variant and
    // then x, because the first pass never skips a comma. An empty list gives no variants.
    while (i < n) {
        if (!first && list[i] == ',')
            ++i;
        first = false;
        if (i >= n) {
            variants.emplace_back(); // the list ended in a comma
            break;
        }
        if (list[i] == '"') {
            std::string variant;
            std::size_t j = i + 1;
            while (j < n) {
                if (list[j] == '"') {
                    if (j + 1 < n && list[j + 1] == '"') {
                        variant += '"';
                        j += 2;
                        continue;
                    }
                    break;
                }
                variant += list[j++];
            }
            variants.push_back(std::move(variant));
            // Text after the closing quote is not skipped: the next pass finds no comma there and
            // reads it as a variant of its own.
            i = j + 1; // past the closing quote (or past the end)
        } else {
            std::size_t j = list.find(',', i);
            if (j == std::string_view::npos)
                j = n;
            variants.emplace_back(list.substr(i, j - i));
            i = j;
        }
    }
    return variants;
}

std::string capitalizeFirst(std::string_view variant) {
    if (variant.empty())
        return {};
    std::string result(variant);
    const auto b0 = static_cast<unsigned char>(variant[0]);
    if (b0 < 0x80) {
        // For ASCII the full mapping changes a-z only.
        if (b0 >= 'a' && b0 <= 'z')
            result[0] = static_cast<char>(b0 - 'a' + 'A');
        return result;
    }
    char32_t cp = 0;
    const std::size_t len = text::decodeUtf8(variant, cp);
    // Bytes that fail to decode are returned unchanged.
    if (len == 0)
        return result;
    if (len == 2) {
        // Small Cyrillic letters U+0430..U+045F, the usual first letter of a variant, have
        // capitals U+0410..U+042F and U+0400..U+040F: two bytes each way.
        if (cp >= 0x0430 && cp <= 0x045F) {
            // For example, U+0430 becomes U+0410, which the two lines below write as 0xD0 0x90,
            // and U+0450 becomes U+0400. Both forms are two bytes long, so the rest of the string
            // is untouched.
            const char32_t upper = cp < 0x0450 ? cp - 0x20 : cp - 0x50;
            result[0] = static_cast<char>(0xC0 | (upper >> 6));
            result[1] = static_cast<char>(0x80 | (upper & 0x3F));
            return result;
        }
    }
    // Built from the code point, not decoded as UTF-8: the decoder drops a leading U+FEFF.
    const QByteArray upper = QStringView(QChar::fromUcs4(cp)).toString().toUpper().toUtf8();
    // The upper-case form may be longer or shorter in bytes than the original character, so the
    // string can grow or shrink here.
    result.replace(0, len, upper.constData(), static_cast<std::size_t>(upper.size()));
    return result;
}

} // namespace glossaro
