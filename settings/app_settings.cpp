/*
 * Maps each [param] key to an AppSettings field through tables of member pointers, so reading and
 * writing walk the same lists. Reading falls back to the struct's default for each key. Writing
 * goes through Flags, then Texts, then LateFlags, each key a separate IniStore write, and that
 * order decides where a key new to the file lands. The month is only read here; writeCheckMonth
 * writes it on its own.
 */
#include "settings/app_settings.h"

#include "platform/ini_store.h"

namespace glossaro {

namespace {

constexpr const char* Section = "param";

// One [param] key: its name and where its value lives in the settings.
template <class T> struct Key {
    const char* name;
    // A member pointer to the field, so one table serves both reading and writing.
    T AppSettings::*value;
    bool alwaysWritten = false;
};

// In the order they are written, which is where a new key lands in the file.
constexpr Key<bool> Flags[] = {
    {"online", &AppSettings::onlineOff, true},
    {"update", &AppSettings::updateCheck, true},
    {"phrases", &AppSettings::phrases},
    {"base-forms", &AppSettings::baseForms},
    {"names", &AppSettings::names},
    {"grammar", &AppSettings::grammar},
    {"prose-split", &AppSettings::proseSplit, true},
};
constexpr Key<std::string> Texts[] = {
    {"online-service", &AppSettings::onlineService},
    {"online-url", &AppSettings::onlineUrl},
};
// Written after the Texts, so sentence-mt lands after online-url when it is new to the file.
constexpr Key<bool> LateFlags[] = {
    {"sentence-mt", &AppSettings::sentenceMt},
};
constexpr const char* MonthKey = "month";

// The write rule of every key that is not always written.
template <class T> bool shouldWrite(const IniStore& settings, const Key<T>& key, const AppSettings& values) {
    // A default-built AppSettings, made once. For example, phrases set to false differs from its
    // default of true and is written, while phrases set to true in a file without the key is not.
    // Once the key is in the file it is kept current, even when it goes back to its default.
    static const AppSettings defaults;
    return key.alwaysWritten || values.*key.value != defaults.*key.value ||
           settings.valueExists(Section, key.name);
}

} // namespace

AppSettings readAppSettings(const IniStore& settings) {
    AppSettings values;
    const auto readFlags = [&](const auto& flags) {
        for (const Key<bool>& key : flags)
            values.*key.value = settings.readBool(Section, key.name, values.*key.value);
    };
    readFlags(Flags);
    readFlags(LateFlags);
    for (const Key<std::string>& key : Texts)
        values.*key.value = settings.readString(Section, key.name, values.*key.value);
    values.checkMonth = settings.readInteger(Section, MonthKey, values.checkMonth);
    return values;
}

void writeAppSettings(IniStore& settings, const AppSettings& values) {
    const auto writeFlags = [&](const auto& flags) {
        for (const Key<bool>& key : flags)
            if (shouldWrite(settings, key, values))
                settings.writeBool(Section, key.name, values.*key.value);
    };
    writeFlags(Flags);
    for (const Key<std::string>& key : Texts)
        if (shouldWrite(settings, key, values))
            settings.writeString(Section, key.name, values.*key.value);
    writeFlags(LateFlags);
}

void writeCheckMonth(IniStore& settings, int month) {
    settings.writeInteger(Section, MonthKey, month);
}

bool hasLegacyKey(const IniStore& settings, std::string_view entry) {
    return settings.valueExists(Section, entry);
}

std::string legacyKey(const IniStore& settings, std::string_view entry) {
    return settings.readString(Section, entry, "");
}

void dropLegacyKey(IniStore& settings, std::string_view entry) {
    // Whether the key was there is not used here.
    settings.deleteKey(Section, entry);
}

} // namespace glossaro
