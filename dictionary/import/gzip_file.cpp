/*
 * Decompresses gzip data held in memory into a string and wraps any failure in ImportError naming
 * the file and a compressed byte offset. gunzip feeds zlib input in chunks and grows the output as
 * it fills, then restarts for each further gzip member. readMaybeCompressed reads a file whole and
 * sends only names ending in .gz or .dz through gunzip.
 */
#include "dictionary/import/gzip_file.h"

#include "dictionary/import/import_error.h"
#include "platform/save_file.h"

#include <zlib.h>

#include <climits>

namespace glossaro {

namespace {

bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

} // namespace

std::string gunzip(std::string_view compressed, const std::string& fileName) {
    z_stream z{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer rather than a bare
    // zlib stream.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        throw ImportError(fileName + ": cannot start decompression");
    std::string out;
    out.reserve(compressed.size() * 3);
    std::size_t at = 0;
    const auto fail = [&](const char* what) {
        // `at` counts bytes handed to zlib, so subtracting what zlib still holds gives the first
        // unread byte: at 1000 with 200 unread reports byte 800.
        const std::string offset = std::to_string(at - z.avail_in);
        inflateEnd(&z);
        throw ImportError(fileName + ": " + what + " at byte " + offset);
    };
    if (compressed.empty())
        throw ImportError(fileName + ": empty file, not gzip data");
    for (;;) {
        if (z.avail_in == 0) {
            if (at == compressed.size())
                fail("compressed data ends early (truncated file)");
            // Chunks are capped well below UINT_MAX so the count fits zlib's uInt fields even for
            // inputs over 4 GiB.
            const std::size_t take = std::min<std::size_t>(compressed.size() - at, UINT_MAX / 2);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data() + at));
            z.avail_in = static_cast<uInt>(take);
            at += take;
        }
        // Doubling the capacity, and always leaving at least 64 KiB free, keeps the number of
        // reallocations logarithmic in the output size.
        if (out.size() == out.capacity() || out.capacity() - out.size() < 65536)
            out.reserve(out.capacity() * 2 + 65536);
        const std::size_t before = out.size();
        // zlib writes into bytes the string already owns; the resize after inflate trims them back
        // to what was produced.
        out.resize(out.capacity());
        z.next_out = reinterpret_cast<Bytef*>(out.data() + before);
        z.avail_out = static_cast<uInt>(std::min<std::size_t>(out.size() - before, UINT_MAX / 2));
        const uInt room = z.avail_out;
        const int rc = inflate(&z, Z_NO_FLUSH);
        out.resize(before + (room - z.avail_out));
        if (rc == Z_STREAM_END) {
            // Another gzip member may follow; trailing zero padding is tolerated as gzip does.
            std::size_t rest = z.avail_in + (compressed.size() - at);
            const char* next = compressed.data() + (compressed.size() - rest);
            std::size_t zeros = 0;
            while (zeros < rest && next[zeros] == '\0')
                ++zeros;
            // Only zeros or nothing left: the whole input has been read.
            if (zeros == rest)
                break;
            // The reset keeps the gzip mode and next_in, so decoding continues with the next
            // member in place.
            if (inflateReset(&z) != Z_OK)
                fail("corrupt compressed data");
            continue;
        }
        if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT)
            fail(z.msg ? (std::string("corrupt compressed data (") + z.msg + ")").c_str()
                       : "corrupt compressed data");
        if (rc == Z_MEM_ERROR)
            fail("out of memory while decompressing");
        // Z_BUF_ERROR only means no progress; it is an error only when no input is left, otherwise
        // the loop supplies more room or input.
        if (rc == Z_BUF_ERROR && z.avail_in == 0 && at == compressed.size())
            fail("compressed data ends early (truncated file)");
    }
    inflateEnd(&z);
    return out;
}

std::string readMaybeCompressed(const std::string& path) {
    std::string data;
    try {
        data = readWholeFile(path);
    } catch (const std::exception& e) {
        // Read failures are rethrown as ImportError so callers handle one exception type.
        throw ImportError(e.what());
    }
    if (endsWith(path, ".gz") || endsWith(path, ".dz"))
        return gunzip(data, path);
    return data;
}

} // namespace glossaro
