/*
 * Finds the bytes the prose split stops at, one at a time through a 256-entry table or 64 at a
 * time as bit masks. With SSE2 the masks come from seven compares per 16 bytes, else from the
 * table; on x86-64 with GCC-style builtins an AVX2 way is also built and picked at run time.
 * best() settles the choice once; portable() skips the check and gives the same bits.
 */
#include "text/special_bytes.h"

#include <array>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// Set only for x86-64 builds with GCC-style builtins, which __builtin_cpu_supports and the target
// attribute need.
#define GLOSSARO_HAVE_AVX2_PATH 1
#endif

namespace glossaro::special_bytes {
namespace {

// The string_view takes the seven characters without the literal's terminating NUL, so byte 0
// stays unmarked.
constexpr std::array<bool, 256> makeSpecial() {
    std::array<bool, 256> t{};
    for (const unsigned char c : std::string_view(".!?()\"\xE2"))
        t[c] = true;
    return t;
}
constexpr std::array<bool, 256> Special = makeSpecial();

// Reads 64 bytes per block, so 64 * count bytes must be readable; chunk k fills bits 16k to
// 16k+15, keeping byte k at bit k.
void maskPortable(const char* blocks, std::size_t count, std::uint64_t* masks) {
    for (std::size_t b = 0; b < count; ++b) {
        const char* d = blocks + 64 * b;
        std::uint64_t mask = 0;
#if defined(__SSE2__)
        const __m128i dot = _mm_set1_epi8('.'), bang = _mm_set1_epi8('!'), question = _mm_set1_epi8('?');
        const __m128i open = _mm_set1_epi8('('), close = _mm_set1_epi8(')'), quote = _mm_set1_epi8('"');
        const __m128i lead = _mm_set1_epi8(static_cast<char>(0xE2));
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 16 * k));
            const __m128i hits =
                _mm_or_si128(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, dot), _mm_cmpeq_epi8(v, bang)),
                                          _mm_or_si128(_mm_cmpeq_epi8(v, question), _mm_cmpeq_epi8(v, lead))),
                             _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, open), _mm_cmpeq_epi8(v, close)),
                                          _mm_cmpeq_epi8(v, quote)));
            mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits))) << (16 * k);
        }
#else
        for (int k = 0; k < 64; ++k) {
            if (Special[static_cast<unsigned char>(d[k])])
                mask |= std::uint64_t(1) << k;
        }
#endif
        masks[b] = mask;
    }
}

#if defined(GLOSSARO_HAVE_AVX2_PATH)
// Each byte is looked up by its two halves in two tables of bits, one bit per high half that
// holds special bytes: the byte is special when both lookups share a bit. Two lookups and a
// test for 32 bytes, instead of seven comparisons for 16.
__attribute__((target("avx2"))) void maskAvx2(const char* blocks, std::size_t count, std::uint64_t* masks) {
    // Bit 0: high half 2 ('!' '"' '(' ')' '.'); bit 1: high half 3 ('?'); bit 2: high half E (0xE2).
    const __m256i byLow = _mm256_setr_epi8(0, 1, 1 | 4, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 2, //
                                           0, 1, 1 | 4, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 2);
    // Both tables repeat their 16 entries because _mm256_shuffle_epi8 looks up within each 128-bit
    // lane.
    const __m256i byHigh = _mm256_setr_epi8(0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, //
                                            0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0);
    // After the 16-bit shift this also drops the bits carried in from the neighbouring byte.
    const __m256i lowHalf = _mm256_set1_epi8(0x0F);
    const __m256i zero = _mm256_setzero_si256();
    for (std::size_t b = 0; b < count; ++b) {
        const char* d = blocks + 64 * b;
        std::uint64_t mask = 0;
        for (int k = 0; k < 2; ++k) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + 32 * k));
            // Example: '.' (0x2E) gets 1 from low half E and 1 from high half 2, so the AND is
            // nonzero; '>' (0x3E) gets 1 and 2, AND zero, not special.
            const __m256i low = _mm256_shuffle_epi8(byLow, _mm256_and_si256(v, lowHalf));
            const __m256i high =
                _mm256_shuffle_epi8(byHigh, _mm256_and_si256(_mm256_srli_epi16(v, 4), lowHalf));
            const __m256i none = _mm256_cmpeq_epi8(_mm256_and_si256(low, high), zero);
            // cmpeq marks non-special bytes 0xFF, so the inverted mask has exactly the special
            // bits.
            const auto special = ~static_cast<std::uint32_t>(_mm256_movemask_epi8(none));
            mask |= static_cast<std::uint64_t>(special) << (32 * k);
        }
        masks[b] = mask;
    }
}
#endif

MaskBlocks choose() {
#if defined(GLOSSARO_HAVE_AVX2_PATH)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return maskAvx2;
#endif
    return maskPortable;
}

} // namespace

bool isSpecial(unsigned char c) {
    return Special[c];
}

MaskBlocks best() {
    // A function-local static: choose() runs on the first call only.
    static const MaskBlocks chosen = choose();
    return chosen;
}

MaskBlocks portable() {
    return maskPortable;
}

} // namespace glossaro::special_bytes
