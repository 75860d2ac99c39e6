#include "dictionary/letter_dicts.h"

#include <QFileInfo>
#include <QString>

#include <stdexcept>

namespace glossaro {

namespace {

bool isLetter(char c) {
    return c >= 'a' && c <= 'z';
}

} // namespace

LetterDicts::LetterDicts(std::string folder) : m_folder(std::move(folder)) {
    for (const char letter : Letters) {
        std::string error;
        auto store = std::make_unique<IniStore>(letterFilePath(letter), &error);
        if (!error.empty())
            m_unreadable.push_back(std::move(error));
        // A name listed twice counts its first occurrence twice, as the listing gives it.
        for (const std::string& section : store->readSections())
            m_total += static_cast<std::int64_t>(store->countKeys(section));
        m_stores[static_cast<std::size_t>(letter - 'a')] = std::move(store);
    }
}

LetterDicts::~LetterDicts() = default;

std::int64_t LetterDicts::totalWords() const {
    return m_total;
}

const std::vector<std::string>& LetterDicts::unreadable() const {
    return m_unreadable;
}

std::string LetterDicts::dictSection(std::string_view word) {
    return std::string(word.substr(0, 2));
}

std::string LetterDicts::letterFilePath(char letter) const {
    std::string path = m_folder;
    path.append(1, '/').append(1, letter).append(".ini");
    return path;
}

bool LetterDicts::letterFileExists(char letter) const {
    return QFileInfo(QString::fromStdString(letterFilePath(letter))).isFile();
}

IniStore& LetterDicts::store(char letter) {
    if (!isLetter(letter))
        throw std::invalid_argument("No letter dictionary for this letter");
    return *m_stores[static_cast<std::size_t>(letter - 'a')];
}

IniStore* LetterDicts::storeFor(std::string_view word) {
    if (word.empty() || !isLetter(word.front()) || !letterFileExists(word.front()))
        return nullptr;
    return &store(word.front());
}

} // namespace glossaro
