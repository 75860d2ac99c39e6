/*
 * Routes each step of loading a text to its Lines or Prose form: the lines, the shown size, the
 * split and the streamed split. The streamed paths hand sentences over after each line and clear
 * the list, so only a line's or an open paragraph's sentences are held. Prose streaming goes
 * through proseSentences, which feeds a ProseSplit and calls finish once the lines run out.
 */
#include "text/split_mode.h"

#include "platform/codepage.h"
#include "text/prose_split.h"
#include "text/sentence_split.h"
#include "text/source_text.h"

namespace glossaro {

namespace {
// The prose split of the lines that forEachLine hands over, paragraph by paragraph.
void proseSentences(const std::function<void(const FileLineHandler&)>& forEachLine,
                    const SentencesHandler& onSentences) {
    SentenceList sentences;
    ProseSplit split(sentences);
    std::int64_t total = 0;
    forEachLine([&](std::string_view line, std::int64_t done, std::int64_t all) {
        split.addLine(line);
        total = all;
        // The handler may take the sentences away; clearing keeps the next call from seeing them
        // again.
        onSentences(sentences, done, total);
        sentences.clear();
    });
    // finish flushes the paragraph still open at the end; total stays 0 when no line came.
    split.finish();
    onSentences(sentences, total, total);
}

} // namespace

std::vector<std::string> fileTextLines(std::string_view fileBytes, SplitMode mode) {
    return mode == SplitMode::Prose ? fileTextUtf8Lines(fileBytes) : fileTextLines(fileBytes);
}

std::vector<std::string> unicodeTextLines(std::string_view utf8, SplitMode mode) {
    return mode == SplitMode::Prose ? codepage::splitLines(utf8) : unicodeTextLines(utf8);
}

std::int64_t textSize(const std::vector<std::string>& lines, SplitMode mode) {
    if (mode == SplitMode::Lines)
        return textSize(lines);
    // The lines are well-formed UTF-8 here, and the code page gives every character one byte
    // (its own or the replacement): count the bytes that begin a character.
    std::int64_t size = 0;
    for (const std::string& line : lines) {
        std::int64_t continuation = 0;
        for (char c : line)
            continuation += (static_cast<unsigned char>(c) & 0xC0) == 0x80;
        // Each character counts one code-page byte: "café" is 5 UTF-8 bytes with one continuation
        // byte (0xA9), so 5 - 1 + 2 = 6.
        size += static_cast<std::int64_t>(line.size()) - continuation + 2;
    }
    return size;
}

bool splitText(const std::vector<std::string>& lines, SplitMode mode, SentenceList& sentences,
               const std::function<bool()>& cancelled) {
    return mode == SplitMode::Prose ? splitProse(lines, sentences, cancelled)
                                    : splitSentences(lines, sentences, cancelled);
}

std::vector<std::string> fileSentences(std::string_view fileBytes, SplitMode mode) {
    SentenceList sentences;
    splitText(fileTextLines(fileBytes, mode), mode, sentences, {});
    return sentences.toStrings();
}

void forEachFileSentences(std::string fileBytes, SplitMode mode, const SentencesHandler& onSentences) {
    SentenceList sentences;
    if (mode == SplitMode::Lines) {
        const std::string text = fileCodePageText(std::move(fileBytes));
        const auto total = static_cast<std::int64_t>(text.size());
        codepage::forEachLine(text, [&](std::string_view line) {
            splitCodePageLine(line, sentences);
            // The offset of the line's end within text, used as the bytes done.
            onSentences(sentences, line.data() + line.size() - text.data(), total);
            sentences.clear();
        });
        onSentences(sentences, total, total);
        return;
    }
    // The bytes are moved on inside the lambda, which proseSentences calls once.
    proseSentences([&](const FileLineHandler& onLine) { forEachFileUtf8Line(std::move(fileBytes), onLine); },
                   onSentences);
}

void forEachFileSentences(TextFileReader& file, SplitMode mode, const SentencesHandler& onSentences) {
    // The line split reads the whole file into memory first.
    if (mode == SplitMode::Lines)
        forEachFileSentences(file.takeBytes(), mode, onSentences);
    else
        proseSentences([&](const FileLineHandler& onLine) { file.forEachUtf8Line(onLine); }, onSentences);
}

std::vector<std::string> unicodeTextSentences(std::string_view utf8, SplitMode mode) {
    SentenceList sentences;
    splitText(unicodeTextLines(utf8, mode), mode, sentences, {});
    return sentences.toStrings();
}

} // namespace glossaro
