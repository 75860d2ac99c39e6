#include "app/tform1.h"
#include "platform/ini_store.h"
#include "settings/online_request.h"
#include "translate/word_translation.h"

#include <QCheckBox>

using namespace Qt::StringLiterals;

// The last resort of word translation. Every word that gets here is recorded for the
// new-words list; it is sent to the service only when the user allows it and gave a key.
// Nothing escapes: a failure is one red line and the word comes back as it was.
std::string TForm1::TranslateOnline(const std::string& key) {
    const std::string word = key.substr(0, 255);
    std::string result = word;
    try {
        NewWordsIni->writeString("words", word, word);
    } catch (const std::exception& e) {
        AddLog(QString::fromUtf8(e.what()), true);
    }
    if (cb2->isChecked() || ApiKey.empty())
        return result;

    try {
        const std::string answer = http.post(glossaro::onlineRequestUrl(config().translateBaseUrl, ApiKey),
                                             glossaro::onlineRequestBody(word));
        if (std::optional<std::string> translation = glossaro::cutOnlineAnswer(answer)) {
            result = std::move(*translation);
            for (const glossaro::LogLine& line : glossaro::wordLogBlock(
                     SentenceIndex, InputToken, WordToTranslate, "yandex.translate: " + result))
                AddLog(QString::fromStdString(line.text), line.isError);
        }
    } catch (const std::exception& e) {
        AddLog(u"yandex.translate error: "_s + QString::fromUtf8(e.what()), true);
    }
    http.disconnect();
    return result;
}
