/*
 * Turns texts and a key into an HTTP request for each supported protocol, and turns an answer body
 * back into one optional translation per text. makeService picks the class for a ServiceKind and
 * its base address. request builds the URL, body, content type, headers and the forms of the key
 * to hide from logs. answers parses the body, throws ServiceAnswerError on a wrong shape, and
 * returns exactly count entries. The V15 class sends one text per request through the
 * online_request helpers; the others send JSON lists. The id, title and key-entry functions map
 * kinds to the strings settings.ini and the key store use.
 */
#include "translate/translation_service.h"

#include "translate/online_request.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QString>

#include <algorithm>

namespace glossaro {

namespace {

std::string withoutTrailingSlashes(std::string url) {
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

// A key goes into a header line: a line break in it would add headers of its own.
void checkHeaderSafe(const std::string& key) {
    // Bytes 0x00 to 0x1F and DEL are refused; bytes from 0x80 up, as in UTF-8, pass. Called by the
    // three services that put the key in a header.
    for (const char c : key) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F)
            throw HttpError("The API key holds a control character and is not sent");
    }
}

// The key as each part of a request may carry it: as typed, percent-encoded in an address,
// escaped in a JSON string. An answer that echoes the request shows none of them.
void addKeySecrets(ServiceRequest& r, const std::string& key) {
    // An empty key adds no secret form.
    if (key.empty())
        return;
    std::vector<std::string>& secrets = r.options.secrets;
    // The key is encoded as a one-element JSON array: for a"b the text is ["a\"b"], and substr(2,
    // size - 4) leaves a\"b.
    const std::string inJson =
        QJsonDocument(QJsonArray{QString::fromStdString(key)}).toJson(QJsonDocument::Compact).toStdString();
    // ["key"] less the brackets and quotes.
    for (const std::string& form : {key, onlineRequestUrl({}, key).substr(onlineRequestUrl({}, {}).size()),
                                    inJson.substr(2, inJson.size() - 4)}) {
        // A key that needs no encoding yields the same string three times; it is kept once, and a
        // form already in secrets is not added again.
        if (!form.empty() && std::find(secrets.begin(), secrets.end(), form) == secrets.end())
            secrets.push_back(form);
    }
}

// Order is kept, so entry i of an answer belongs to texts[i].
QJsonArray textArray(const std::vector<std::string>& texts) {
    QJsonArray array;
    for (const std::string& text : texts)
        array.append(QString::fromStdString(text));
    return array;
}

std::string compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// Both an unparsable body and a top-level value that is not an object raise ServiceAnswerError
// naming the service.
QJsonObject parsedObject(const std::string& body, const std::string& name) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(body), &error);
    if (error.error != QJsonParseError::NoError)
        throw ServiceAnswerError("malformed answer from " + name + ": " + error.errorString().toStdString());
    if (!document.isObject())
        throw ServiceAnswerError("malformed answer from " + name + ": not a JSON object");
    return document.object();
}

// Being noreturn lets callers use it where a value would otherwise be returned.
[[noreturn]] void wrongShape(const std::string& name, const char* what) {
    throw ServiceAnswerError("malformed answer from " + name + ": " + what);
}

// Strings of an array of objects, each holding field as a string.
std::vector<std::optional<std::string>> fieldsOf(const QJsonValue& value, const char* field,
                                                 std::size_t count, const std::string& name) {
    // The result always has count entries: array items past count are ignored, and missing ones
    // stay nullopt. Example: count 3 and two valid items give [a, b, nullopt]. A single malformed
    // item fails the whole answer.
    if (!value.isArray())
        wrongShape(name, "no list of translations");
    const QJsonArray array = value.toArray();
    std::vector<std::optional<std::string>> out(count);
    for (qsizetype i = 0; i < array.size() && static_cast<std::size_t>(i) < count; ++i) {
        const QJsonValue item = array.at(i);
        if (!item.isObject() || !item.toObject().value(QLatin1String(field)).isString())
            wrongShape(name, "a translation is not a text");
        out[static_cast<std::size_t>(i)] =
            item.toObject().value(QLatin1String(field)).toString().toStdString();
    }
    return out;
}

class V15Service final : public TranslationService {
public:
    explicit V15Service(std::string base) : m_base(std::move(base)) {}
    ServiceKind kind() const override { return ServiceKind::V15; }
    std::string logName() const override { return "yandex.translate"; }
    bool takesList() const override { return false; }
    // Only the first text is sent, since takesList is false; no texts sends an empty text.
    ServiceRequest request(const std::vector<std::string>& texts, const std::string& key) const override {
        ServiceRequest r;
        r.url = onlineRequestUrl(m_base, key);
        r.body = onlineRequestBody(texts.empty() ? std::string() : texts.front());
        addKeySecrets(r, key);
        return r;
    }
    std::vector<std::optional<std::string>> answers(const std::string& body,
                                                    std::size_t count) const override {
        // Only the first slot can be filled; cutOnlineAnswer reads the body.
        std::vector<std::optional<std::string>> out(count);
        if (count > 0)
            out[0] = cutOnlineAnswer(body);
        return out;
    }

private:
    std::string m_base;
};

class LibreTranslateService final : public TranslationService {
public:
    // The user's own address passes through here too, so its trailing slashes are also dropped.
    explicit LibreTranslateService(std::string base) : m_base(withoutTrailingSlashes(std::move(base))) {}
    ServiceKind kind() const override { return ServiceKind::LibreTranslate; }
    std::string logName() const override { return "libretranslate"; }
    bool takesList() const override { return true; }
    // The key is optional: api_key is put in the body only when it is not empty.
    bool needsKey() const override { return false; }
    ServiceRequest request(const std::vector<std::string>& texts, const std::string& key) const override {
        ServiceRequest r;
        r.url = m_base + "/translate";
        QJsonObject body{{QStringLiteral("q"), textArray(texts)},
                         {QStringLiteral("source"), QStringLiteral("en")},
                         {QStringLiteral("target"), QStringLiteral("ru")},
                         {QStringLiteral("format"), QStringLiteral("text")}};
        if (!key.empty())
            body.insert(QStringLiteral("api_key"), QString::fromStdString(key));
        r.body = compact(body);
        r.options.contentType = "application/json";
        addKeySecrets(r, key);
        return r;
    }
    std::vector<std::optional<std::string>> answers(const std::string& body,
                                                    std::size_t count) const override {
        // A single string is accepted only when one text was sent. Otherwise translatedText must
        // be an array, so a string with count 2 fails as "no translatedText".
        const QJsonValue value = parsedObject(body, logName()).value(QStringLiteral("translatedText"));
        std::vector<std::optional<std::string>> out(count);
        if (value.isString() && count == 1) {
            out[0] = value.toString().toStdString();
            return out;
        }
        if (!value.isArray())
            wrongShape(logName(), "no translatedText");
        const QJsonArray array = value.toArray();
        // The same count rule as fieldsOf: extras are ignored and missing entries stay nullopt.
        for (qsizetype i = 0; i < array.size() && static_cast<std::size_t>(i) < count; ++i) {
            if (!array.at(i).isString())
                wrongShape(logName(), "a translation is not a text");
            out[static_cast<std::size_t>(i)] = array.at(i).toString().toStdString();
        }
        return out;
    }

private:
    std::string m_base;
};

class DeepLService final : public TranslationService {
public:
    DeepLService(std::string base, std::string freeBase)
        : m_base(withoutTrailingSlashes(std::move(base))),
          m_freeBase(withoutTrailingSlashes(std::move(freeBase))) {}
    ServiceKind kind() const override { return ServiceKind::DeepL; }
    std::string logName() const override { return "deepl"; }
    bool takesList() const override { return true; }
    ServiceRequest request(const std::vector<std::string>& texts, const std::string& key) const override {
        // A key with a control character throws HttpError before any request is built.
        checkHeaderSafe(key);
        ServiceRequest r;
        // Keys of the free plan end in ":fx" and are served by a host of their own.
        const bool freeKey = key.size() >= 3 && key.compare(key.size() - 3, 3, ":fx") == 0;
        r.url = (freeKey ? m_freeBase : m_base) + "/v2/translate";
        r.body = compact(QJsonObject{{QStringLiteral("text"), textArray(texts)},
                                     {QStringLiteral("source_lang"), QStringLiteral("EN")},
                                     {QStringLiteral("target_lang"), QStringLiteral("RU")}});
        r.options.contentType = "application/json";
        r.options.headers.push_back("Authorization: DeepL-Auth-Key " + key);
        addKeySecrets(r, key);
        return r;
    }
    std::vector<std::optional<std::string>> answers(const std::string& body,
                                                    std::size_t count) const override {
        // Read from translations[i].text.
        return fieldsOf(parsedObject(body, logName()).value(QStringLiteral("translations")), "text", count,
                        logName());
    }

private:
    std::string m_base;
    std::string m_freeBase;
};

class GoogleService final : public TranslationService {
public:
    explicit GoogleService(std::string base) : m_base(withoutTrailingSlashes(std::move(base))) {}
    ServiceKind kind() const override { return ServiceKind::Google; }
    std::string logName() const override { return "google"; }
    bool takesList() const override { return true; }
    ServiceRequest request(const std::vector<std::string>& texts, const std::string& key) const override {
        checkHeaderSafe(key);
        ServiceRequest r;
        r.url = m_base + "/language/translate/v2";
        r.body = compact(QJsonObject{{QStringLiteral("q"), textArray(texts)},
                                     {QStringLiteral("source"), QStringLiteral("en")},
                                     {QStringLiteral("target"), QStringLiteral("ru")},
                                     {QStringLiteral("format"), QStringLiteral("text")}});
        r.options.contentType = "application/json";
        r.options.headers.push_back("X-goog-api-key: " + key);
        addKeySecrets(r, key);
        return r;
    }
    std::vector<std::optional<std::string>> answers(const std::string& body,
                                                    std::size_t count) const override {
        // Google nests the list: data.translations[i].translatedText.
        const QJsonValue data = parsedObject(body, logName()).value(QStringLiteral("data"));
        if (!data.isObject())
            wrongShape(logName(), "no data");
        return fieldsOf(data.toObject().value(QStringLiteral("translations")), "translatedText", count,
                        logName());
    }

private:
    std::string m_base;
};

class YandexCloudService final : public TranslationService {
public:
    explicit YandexCloudService(std::string base) : m_base(withoutTrailingSlashes(std::move(base))) {}
    ServiceKind kind() const override { return ServiceKind::YandexCloud; }
    std::string logName() const override { return "yandex.cloud"; }
    bool takesList() const override { return true; }
    ServiceRequest request(const std::vector<std::string>& texts, const std::string& key) const override {
        checkHeaderSafe(key);
        ServiceRequest r;
        r.url = m_base + "/translate/v2/translate";
        r.body = compact(QJsonObject{{QStringLiteral("sourceLanguageCode"), QStringLiteral("en")},
                                     {QStringLiteral("targetLanguageCode"), QStringLiteral("ru")},
                                     {QStringLiteral("texts"), textArray(texts)}});
        r.options.contentType = "application/json";
        r.options.headers.push_back("Authorization: Api-Key " + key);
        addKeySecrets(r, key);
        return r;
    }
    std::vector<std::optional<std::string>> answers(const std::string& body,
                                                    std::size_t count) const override {
        // Read from translations[i].text, as for DeepL.
        return fieldsOf(parsedObject(body, logName()).value(QStringLiteral("translations")), "text", count,
                        logName());
    }

private:
    std::string m_base;
};

} // namespace

// These ids are what settings.ini holds; the final return covers a value outside the enumerators.
std::string serviceId(ServiceKind kind) {
    switch (kind) {
    case ServiceKind::V15:
        return "v1.5";
    case ServiceKind::LibreTranslate:
        return "libretranslate";
    case ServiceKind::DeepL:
        return "deepl";
    case ServiceKind::Google:
        return "google";
    case ServiceKind::YandexCloud:
        return "yandex-cloud";
    }
    return "v1.5";
}

// An exact, case-sensitive match over AllServices through serviceId; an unknown id gives nullopt,
// which serviceOf turns into V15.
std::optional<ServiceKind> serviceFromId(std::string_view id) {
    for (const ServiceKind kind : AllServices) {
        if (serviceId(kind) == id)
            return kind;
    }
    return std::nullopt;
}

std::string serviceTitle(ServiceKind kind) {
    switch (kind) {
    case ServiceKind::V15:
        return "Yandex Translate API v1.5";
    case ServiceKind::LibreTranslate:
        return "LibreTranslate";
    case ServiceKind::DeepL:
        return "DeepL";
    case ServiceKind::Google:
        return "Google Cloud Translation v2";
    case ServiceKind::YandexCloud:
        return "Yandex Cloud Translate v2";
    }
    return {};
}

// For example "api-key" for V15 and "api-key-deepl" for DeepL.
std::string keyEntryName(ServiceKind kind) {
    return kind == ServiceKind::V15 ? std::string("api-key") : "api-key-" + serviceId(kind);
}

// userUrl is used only by LibreTranslate; a value outside the enumerators gets V15.
std::unique_ptr<TranslationService> makeService(ServiceKind kind, const ServiceAddresses& addresses,
                                                const std::string& userUrl) {
    switch (kind) {
    case ServiceKind::V15:
        return std::make_unique<V15Service>(addresses.v15);
    case ServiceKind::LibreTranslate:
        return std::make_unique<LibreTranslateService>(userUrl.empty() ? addresses.libreTranslate : userUrl);
    case ServiceKind::DeepL:
        return std::make_unique<DeepLService>(addresses.deepl, addresses.deeplFree);
    case ServiceKind::Google:
        return std::make_unique<GoogleService>(addresses.google);
    case ServiceKind::YandexCloud:
        return std::make_unique<YandexCloudService>(addresses.yandexCloud);
    }
    return std::make_unique<V15Service>(addresses.v15);
}

} // namespace glossaro
