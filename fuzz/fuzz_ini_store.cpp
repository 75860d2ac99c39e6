// The INI store on any bytes: it opens whatever is on disk, and one write followed by a
// reopen keeps every entry that was readable and reads the new one back as written.
#include "platform/ini_store.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace {

using Entries = std::map<std::pair<std::string, std::string>, std::string>;

std::string folded(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Every entry a reader can reach, under its case-folded names; the first one of a name wins.
Entries readable(const glossaro::IniStore& store) {
    Entries entries;
    for (const std::string& section : store.readSections())
        for (const std::string& key : store.readSection(section))
            entries.emplace(std::pair(folded(section), folded(key)), store.readString(section, key, {}));
    return entries;
}

bool blank(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

bool hasBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// A write whose names and value a reader gets back unchanged: one line, no blanks at the
// ends (reading trims), no quotes around the value (reading strips them), no "=" in the key,
// and nothing that reads as a heading or a comment.
bool plainWrite(std::string_view section, std::string_view key, std::string_view value) {
    if (section.empty() || section.front() == ';' || hasBreak(section))
        return false;
    if (key.empty() || key.front() == ';' || key.front() == '[' || blank(key.front()) || blank(key.back()) ||
        key.find('=') != std::string_view::npos || hasBreak(key))
        return false;
    if (hasBreak(value) || (!value.empty() && (blank(value.front()) || blank(value.back()))))
        return false;
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return false;
    return true;
}

const std::string& filePath() {
    static const std::string path = [] {
        const char* base = std::getenv("GLOSSARO_FUZZ_TMP");
        std::string pattern = std::string(base ? base : "/tmp") + "/glossaro-fuzz-ini-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        return pattern + "/store.ini";
    }();
    return path;
}

void writeRaw(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string section = in.ConsumeRandomLengthString(64);
    const std::string key = in.ConsumeRandomLengthString(64);
    const std::string value = in.ConsumeRandomLengthString(256);
    const std::string file = in.ConsumeRemainingBytesAsString();

    const std::string& path = filePath();
    writeRaw(path, file);

    Entries expected;
    {
        glossaro::IniStore store(path);
        expected = readable(store);
        store.writeString(section, key, value);
        // The writer's memory and a fresh reading of its file agree, whatever was written.
        const Entries written = readable(store);
        glossaro::IniStore reopened(path);
        if (readable(reopened) != written)
            std::abort();
    }
    if (!plainWrite(section, key, value))
        return 0;
    expected[std::pair(folded(section), folded(key))] = value;
    glossaro::IniStore reopened(path);
    if (readable(reopened) != expected)
        std::abort();
    if (reopened.readString(section, key, "\x01missing") != value)
        std::abort();
    return 0;
}
