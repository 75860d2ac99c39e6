#pragma once

#include <QString>

#include <string>

namespace glossaro {

// Settings of the installation, not of the user: where the services live and what the
// program trusts. Defaults come from the build; glossaro.conf beside the executable
// (section [installation]) overrides them.
struct AppConfig {
    std::string translateBaseUrl;             // scheme and host of the translation service
    std::string libreTranslateBaseUrl;        // LibreTranslate when the user names no server
    std::string deeplBaseUrl;                 // DeepL's API
    std::string deeplFreeBaseUrl;             // DeepL's API for keys ending in ":fx"
    std::string googleBaseUrl;                // Google Cloud Translation
    std::string yandexCloudBaseUrl;           // Yandex Cloud Translate
    std::string apiKeyPageUrl;                // page where a user obtains an API key
    std::string updateServerUrl;              // base of /Glossaro/versioninfo.txt, /Glossaro/setup
    std::string updatePublicKey;              // base64 of the raw Ed25519 key that signs installers
    std::string extraCaFile;                  // CA bundle trusted besides the system roots
    std::string morphologyDir;                // the Russian morphology data; empty: no grammar stage
    std::string keyStoreService = "Glossaro"; // name of the key store entry

    static AppConfig defaults();
    // Defaults, overridden by the keys present in the file (a missing file changes nothing). A
    // relative morphology-dir is taken from the file's folder, so an installation can move.
    static AppConfig load(const QString& confPath);
};

} // namespace glossaro
