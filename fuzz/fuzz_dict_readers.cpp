// The importer's readers on any bytes: a dictd index and data, a StarDict .ifo/.idx/.dict (and
// .syn), or a tab-separated file either read or fail with the importer's own error; every
// article they give converts into variants that fit on one INI line.
#include "dictionary/import/article_convert.h"
#include "dictionary/import/dict_source.h"
#include "dictionary/import/import_error.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const std::string& folder() {
    static const std::string path = [] {
        const char* base = std::getenv("GLOSSARO_FUZZ_TMP");
        std::string pattern = std::string(base ? base : "/tmp") + "/glossaro-fuzz-dict-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        return pattern;
    }();
    return path;
}

std::string put(const std::string& name, const std::string& bytes) {
    const std::string path = folder() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0)
        std::abort();
    return path;
}

void drop(const char* name) {
    ::unlink((folder() + "/" + name).c_str());
}

void checkConverted(const glossaro::SourceArticle& article) {
    const glossaro::ConvertedArticle converted = glossaro::convertArticle(article.headword, article.text);
    if (converted.main >= converted.homonyms.size() && !converted.homonyms.empty())
        std::abort();
    for (const glossaro::ArticleHomonym& homonym : converted.homonyms)
        for (const glossaro::ArticleGroup& group : homonym.groups)
            for (const std::string& variant : group.variants)
                // A variant ends up as part of one INI value: no line break, no NUL.
                if (variant.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
                    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const int format = in.ConsumeIntegralInRange(0, 2);
    std::string path;
    for (const char* name : {"d.index", "d.dict", "s.ifo", "s.idx", "s.dict", "s.syn", "t.tsv"})
        drop(name);
    switch (format) {
    case 0:
        put("d.dict", in.ConsumeRandomLengthString(4096));
        path = put("d.index", in.ConsumeRemainingBytesAsString());
        break;
    case 1:
        path = put("s.ifo", in.ConsumeRandomLengthString(512));
        put("s.idx", in.ConsumeRandomLengthString(2048));
        if (in.ConsumeBool())
            put("s.syn", in.ConsumeRandomLengthString(1024));
        put("s.dict", in.ConsumeRemainingBytesAsString());
        break;
    default:
        path = put("t.tsv", in.ConsumeRemainingBytesAsString());
        break;
    }
    try {
        const glossaro::SourceDictionary dictionary = glossaro::readDictionary(path);
        for (const glossaro::SourceArticle& article : dictionary.articles)
            checkConverted(article);
    } catch (const glossaro::ImportError&) {
        // Refused with a message naming the file: what malformed input must get.
    }
    return 0;
}
