#pragma once

#include <string>
#include <string_view>

// Every switch of settings.ini, section [param]: its key, its default and when it is written,
// in one place. The settings page edits such a value and hands it over; the window and
// glossaro-translate apply it to their engine. Other sections ([window]) belong to their owner.
namespace glossaro {

class IniStore;

// The keys' names stand once, beside their fields, in app_settings.cpp.
struct AppSettings {
    bool onlineOff = false;             // "Не использовать онлаин перевод"
    bool updateCheck = false;           // look for a new version once a month
    int checkMonth = 0;                 // the month a check last found one
    std::string onlineService = "v1.5"; // the service's id (the v1.5 API's by default)
    std::string onlineUrl;              // the user's LibreTranslate address
    bool sentenceMt = false;            // the whole sentence goes to the service too
    bool proseSplit = true;             // a text splits as prose, not line by line
    bool phrases = true;                // multi-word entries translate as one
    bool baseForms = true;              // the base form of a word the dictionary lacks
    bool names = true;                  // names in Cyrillic, identifiers kept as written
    bool grammar = true;                // the grammar stage agrees the words

    bool operator==(const AppSettings&) const = default;
};

// The section read; a missing or empty value is the default ("1" alone switches a flag on).
AppSettings readAppSettings(const IniStore& settings);

// The section written back. The online and update switches and the split are always written;
// every other key only when its value differs from the default or the file already holds it,
// so that a file that never changed a setting stays without it. The month is left as it is.
void writeAppSettings(IniStore& settings, const AppSettings& values);

// The month, written at once: the check of this month found a version.
void writeCheckMonth(IniStore& settings, int month);

// An API key an earlier installation kept in the section under its key store entry's name; it
// stays there until the key store has verifiably taken it over.
bool hasLegacyKey(const IniStore& settings, std::string_view entry);
std::string legacyKey(const IniStore& settings, std::string_view entry);
void dropLegacyKey(IniStore& settings, std::string_view entry);

} // namespace glossaro
