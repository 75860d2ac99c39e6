#include "app/tform1.h"
#include "platform/desktop.h"
#include "platform/ini_store.h"
#include "settings/key_store.h"
#include "settings/rules_editor.h"

#include <QCheckBox>
#include <QDate>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

constexpr const char* kSection = "param";
constexpr const char* kApiKey = "api-key";

// True once the store holds exactly the key: only then may an older copy elsewhere go.
bool storeKey(glossaro::KeyStore& store, const std::string& key) {
    std::optional<std::string> held = store.readKey();
    if (held != key) {
        store.writeKey(key);
        held = store.readKey();
    }
    return held == key;
}

} // namespace

void TForm1::ReadSettings() {
    std::optional<std::string> stored;
    try {
        stored = keyStore().readKey();
    } catch (const glossaro::KeyStoreError& e) {
        AddLog(
            u"Защищённое хранилище ключей недоступно: API-ключ действует только до закрытия программы ("_s +
                QString::fromUtf8(e.what()) + u")"_s,
            true);
    }
    // An earlier installation kept the key in settings.ini; it stays there until the store
    // has verifiably taken it over.
    ApiKey = stored ? *stored : SettingsIni->readString(kSection, kApiKey, "");
    cb2->setChecked(SettingsIni->readBool(kSection, "online", false));
    cb3->setChecked(SettingsIni->readBool(kSection, "update", false));
    if (cb3->isChecked())
        UpdateCheckDue = QDate::currentDate().month() != SettingsIni->readInteger(kSection, "month", 0);
}

void TForm1::WriteSettings() {
    bool keyStored = false;
    try {
        keyStored = storeKey(keyStore(), ApiKey);
    } catch (const glossaro::KeyStoreError&) {
        // Told at start-up; without a store the key lives for this session only.
    }
    if (keyStored && SettingsIni->valueExists(kSection, kApiKey))
        SettingsIni->deleteKey(kSection, kApiKey);
    SettingsIni->writeBool(kSection, "online", cb2->isChecked());
    SettingsIni->writeBool(kSection, "update", cb3->isChecked());
}

void TForm1::TabSheet3Show() {
    Edit5->setText(QString::fromStdString(ApiKey));
    glossaro::refillRulesList(*this);
}

void TForm1::Button12Click() {
    desktop().openUrl(QString::fromStdString(config().apiKeyPageUrl));
}

void TForm1::Button15Click() {
    ApiKey = Edit5->text().toStdString();
    glossaro::saveRulesList(*this);
    showPage(0);
}
