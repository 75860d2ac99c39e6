#pragma once

// A text's translations in the two exchange forms besides RU_text.txt: a bilingual table
// (English, tab, Russian, sentence number; one line per sentence, an untranslated one with an
// empty Russian field, so the lines stay aligned with the English) and TMX 1.4, the
// translation-memory exchange format of other translation tools (the translated sentences
// only, each a translation unit numbered by its sentence).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glossaro {

// Each sentence beside its translation; sources and translations have one entry per sentence.
struct AlignedText {
    std::vector<std::string_view> sources;
    const std::vector<std::optional<std::string>>* translations = nullptr;
};

// UTF-8, CR LF after every line, no header. A tab, CR or LF inside a field becomes a blank, so
// that a field never breaks the table.
std::string bilingualTsv(const AlignedText& text);

// The translations in sentence order, the untranslated left out: the lines RU_text.txt holds.
std::vector<std::string> collectedTranslations(const std::vector<std::optional<std::string>>& translations);

// A TMX 1.4 document, UTF-8, source language "en", target "ru". Characters XML cannot carry
// (control characters other than tab, LF and CR) become U+FFFD.
std::string tmxDocument(const AlignedText& text, std::string_view toolVersion);

} // namespace glossaro
