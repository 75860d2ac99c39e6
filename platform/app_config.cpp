/*
 * Builds the installation settings. defaults() fills the URL and path fields from build-time
 * macros. load() starts from those and replaces each field whose key appears in the [installation]
 * section of the given INI file. keyStoreService keeps its member initializer unless the file
 * names it.
 */
#include "platform/app_config.h"

#include "app_config_defaults.h"
#include "platform/ini_store.h"

#include <QDir>
#include <QFileInfo>

namespace glossaro {

AppConfig AppConfig::defaults() {
    AppConfig c;
    c.translateBaseUrl = GLOSSARO_DEFAULT_TRANSLATE_BASE_URL;
    c.libreTranslateBaseUrl = GLOSSARO_DEFAULT_LIBRETRANSLATE_BASE_URL;
    c.deeplBaseUrl = GLOSSARO_DEFAULT_DEEPL_BASE_URL;
    c.deeplFreeBaseUrl = GLOSSARO_DEFAULT_DEEPL_FREE_BASE_URL;
    c.googleBaseUrl = GLOSSARO_DEFAULT_GOOGLE_BASE_URL;
    c.yandexCloudBaseUrl = GLOSSARO_DEFAULT_YANDEX_CLOUD_BASE_URL;
    c.apiKeyPageUrl = GLOSSARO_DEFAULT_API_KEY_PAGE_URL;
    c.updateServerUrl = GLOSSARO_DEFAULT_UPDATE_SERVER_URL;
    c.updatePublicKey = GLOSSARO_DEFAULT_UPDATE_PUBLIC_KEY;
    c.extraCaFile = GLOSSARO_DEFAULT_EXTRA_CA_FILE;
    c.morphologyDir = GLOSSARO_DEFAULT_MORPHOLOGY_DIR;
    return c;
}

AppConfig AppConfig::load(const QString& confPath) {
    AppConfig c = defaults();
    if (!QFileInfo::exists(confPath))
        return c;
    std::string error;
    // A read error is only logged; the lookups below run anyway.
    const IniStore conf(confPath.toStdString(), &error);
    if (!error.empty())
        qWarning("%s; the built-in installation settings apply", error.c_str());
    // Overwrites a field only when its key exists, so a present but empty value clears the field
    // while an absent key leaves the default. The current value doubles as readString's fallback.
    const auto take = [&conf](const char* key, std::string& value) {
        if (conf.valueExists("installation", key))
            value = conf.readString("installation", key, value);
    };
    take("translate-base-url", c.translateBaseUrl);
    take("libretranslate-base-url", c.libreTranslateBaseUrl);
    take("deepl-base-url", c.deeplBaseUrl);
    take("deepl-free-base-url", c.deeplFreeBaseUrl);
    take("google-base-url", c.googleBaseUrl);
    take("yandex-cloud-base-url", c.yandexCloudBaseUrl);
    take("api-key-page-url", c.apiKeyPageUrl);
    take("update-server-url", c.updateServerUrl);
    take("update-public-key", c.updatePublicKey);
    take("extra-ca-file", c.extraCaFile);
    take("key-store-service", c.keyStoreService);
    if (conf.valueExists("installation", "morphology-dir")) {
        const std::string dir = conf.readString("installation", "morphology-dir", c.morphologyDir);
        // An empty value stays empty. Any other value is resolved against the file's folder and
        // cleaned, so with the file in /opt/g and "../share/morph" the result is /opt/share/morph.
        // An absolute path is kept as given.
        c.morphologyDir = dir.empty() ? dir
                                      : QDir::cleanPath(QFileInfo(confPath).absoluteDir().absoluteFilePath(
                                                            QString::fromStdString(dir)))
                                            .toStdString();
    }
    return c;
}

} // namespace glossaro
