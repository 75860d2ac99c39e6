#include "dictionary/word_checks.h"

#include "platform/text.h"

namespace glossaro {

namespace {

using text::RightQuote;

bool isPlainWordByte(char c) {
    return (c >= 'a' && c <= 'z') || c == '-' || c == '\'';
}

// Bytes of the allowed character at the start of text, or 0 when it is not one.
std::size_t allowedCharacterAt(std::string_view text) {
    if (!text.empty() && isPlainWordByte(text.front()))
        return 1;
    return text.starts_with(RightQuote) ? RightQuote.size() : 0;
}

bool isJoiner(std::string_view character) {
    return character == "-" || character == "'" || character == RightQuote;
}

} // namespace

std::optional<std::string> saveCheckFailure(std::string_view word, std::string_view translation) {
    if (word.empty())
        return std::nullopt;
    if (word == translation)
        return "Одинаковые строки!";
    if (word.find(' ') != std::string_view::npos)
        return "Пробелы не допустимы!";
    // Character by character: a multi-byte character other than the quotation mark fails as
    // a whole, so no byte of it is ever taken for a letter.
    for (std::size_t i = 0; i < word.size();) {
        const std::size_t n = allowedCharacterAt(word.substr(i));
        if (n == 0)
            return "Допустимые символы:> abcdefghijklmnopqrstuvwxyz’-' < !";
        i += n;
    }
    // Only allowed characters remain, so the last and first characters are found by bytes.
    const std::string_view last = word.ends_with(RightQuote) ? RightQuote : word.substr(word.size() - 1);
    if (isJoiner(last))
        return "Допустимые символы в конце строки:> abcdefghijklmnopqrstuvwxyz < !";
    if (isJoiner(word.substr(0, allowedCharacterAt(word))))
        return "Допустимые символы в начале строки:> abcdefghijklmnopqrstuvwxyz < !";
    if (text::trimmedSpacesTabsLineBreaks(translation) == NotFoundMarker)
        return "\"no found!\" — это не перевод: впишите варианты перевода через запятую!";
    return std::nullopt;
}

} // namespace glossaro
