/*
 * Checks an ending typed into the rules editor. endingRefusal gives the user's message for the
 * first rule the text breaks. acceptedEnding returns the blank-trimmed text only when
 * endingRefusal gives none, so the two never disagree.
 */
#include "settings/settings_rules.h"

#include <algorithm>

namespace glossaro {

namespace {

// Every character below 33 is a single byte in UTF-8, so the cut can work on bytes.
std::string_view cutBlanks(std::string_view typed) {
    // Below 33 covers the space and every control character.
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) < 33; };
    const auto first = std::find_if_not(typed.begin(), typed.end(), isBlank);
    const auto last = std::find_if_not(typed.rbegin(), typed.rend(), isBlank).base();
    // For an all-blank text, first reaches the end and last reaches the start, so first >= last.
    if (first >= last)
        return {};
    return typed.substr(static_cast<std::size_t>(first - typed.begin()),
                        static_cast<std::size_t>(last - first));
}

} // namespace

std::optional<std::string> endingRefusal(std::string_view typed) {
    if (typed.empty())
        return "Впишите окончание!";
    // Length is checked before trimming, so " ing " (5 bytes) is refused although "ing" would fit.
    // Each Cyrillic letter takes 2 bytes.
    if (typed.size() > 4)
        return "Окончание длиннее 4 байт: в нём только латинские буквы a-z и апостроф (')!";
    const std::string_view ending = cutBlanks(typed);
    if (ending.empty())
        return "Впишите окончание: в поле одни пробелы!";
    const bool allowed =
        std::all_of(ending.begin(), ending.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '\''; });
    if (!allowed)
        return "В окончании допустимы только маленькие латинские буквы a-z и апостроф (')!";
    return std::nullopt;
}

std::optional<std::string> acceptedEnding(std::string_view typed) {
    if (endingRefusal(typed))
        return std::nullopt;
    return std::string(cutBlanks(typed));
}

} // namespace glossaro
