#pragma once

#include "platform/http_client.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace glossaro {

// The translation services the online step can speak.
enum class ServiceKind { V15, LibreTranslate, DeepL, Google, YandexCloud };

inline constexpr ServiceKind AllServices[] = {ServiceKind::V15, ServiceKind::LibreTranslate,
                                              ServiceKind::DeepL, ServiceKind::Google,
                                              ServiceKind::YandexCloud};

// settings.ini's name of a service: "v1.5", "libretranslate", "deepl", "google", "yandex-cloud".
std::string serviceId(ServiceKind kind);
std::optional<ServiceKind> serviceFromId(std::string_view id);
// What the user reads in the choice of service.
std::string serviceTitle(ServiceKind kind);
// The key store entry of a service's key; the v1.5 key keeps the entry it always had.
std::string keyEntryName(ServiceKind kind);

// Base addresses (scheme, host, optional port) of the services, from the installation.
struct ServiceAddresses {
    std::string v15;
    std::string libreTranslate;
    std::string deepl;
    std::string deeplFree;
    std::string google;
    std::string yandexCloud;
};

// An answer that is not what the service's documentation describes.
class ServiceAnswerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One request on the wire.
struct ServiceRequest {
    std::string url;
    std::string body;
    HttpClient::PostOptions options;
};

// One protocol: how texts and the key become a request, and how the answer becomes texts.
class TranslationService {
public:
    virtual ~TranslationService() = default;
    virtual ServiceKind kind() const = 0;
    // Heads the log lines of the service ("yandex.translate" for v1.5).
    virtual std::string logName() const = 0;
    // False: one word per request.
    virtual bool takesList() const = 0;
    // False: the service is used without a key too.
    virtual bool needsKey() const { return true; }
    virtual ServiceRequest request(const std::vector<std::string>& texts, const std::string& key) const = 0;
    // The translations, in the order of the texts; nullopt where the answer has none. Throws
    // ServiceAnswerError for an answer of the wrong shape.
    virtual std::vector<std::optional<std::string>> answers(const std::string& body,
                                                            std::size_t count) const = 0;
};

// userUrl: the user's own LibreTranslate address; the installation's when empty.
std::unique_ptr<TranslationService> makeService(ServiceKind kind, const ServiceAddresses& addresses,
                                                const std::string& userUrl = {});

} // namespace glossaro
