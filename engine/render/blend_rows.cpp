/*
 * Blends rows of picture pixels over rows of frame pixels, clears a frame's spare byte and darkens
 * rows, each in scalar, SSE2 and AVX2 forms. Callers ask for a function by path and keep the
 * pointer; the path in use is one shared setting, picked from the processor at first use and
 * replaceable later. A wide form works through whole blocks and hands what is left to the next
 * narrower one, so a single row may pass through all three. The forms must agree to the last bit,
 * or pixels would change with the processor or with their place in the row, so a change to one
 * belongs in its siblings too.
 */
#include "engine/render/blend_rows.h"

#include <algorithm>

#if defined(__x86_64__) || (defined(__i386__) && defined(__SSE2__))
// Every 64-bit x86 processor has SSE2, and a 32-bit build counts only if the compiler was already
// told to assume it, so SSE2 needs no check at run time. AVX2 does, and gets one in hasAvx2.
#define ENG_BLEND_X86 1
#include <immintrin.h>
#endif

namespace eng {
namespace {

// Exact division by 255 of a product of two bytes.
inline uint32_t div255(uint32_t v) {
    // Rounds down: 25600 gives 100, and the largest product, 65025, gives exactly 255.
    return v / 255;
}

// A picture's pixel (RGBA bytes) in the frame's layout, its alpha byte kept.
inline uint32_t frameLayout(uint32_t s) {
    // Green and alpha stay where they are while red and blue trade places: 0x80332211 becomes
    // 0x80112233.
    return (s & 0xff00ff00) | ((s >> 16) & 0xff) | ((s & 0xff) << 16);
}

// One pixel: the picture's RGBA over the frame's XRGB/ARGB. A clear pixel comes out as the frame's
// own, and an opaque untinted one as the picture's, as the general case gives them.
inline uint32_t blendPixel(uint32_t s, uint32_t d, const BlendMod& mod) {
    // The fade scales the picture's alpha before anything else, so both the colours and the
    // frame's share below follow the faded value.
    uint32_t a = div255((s >> 24) * mod.a);
    uint32_t r = div255((s & 0xff) * mod.r), g = div255(((s >> 8) & 0xff) * mod.g),
             b = div255(((s >> 16) & 0xff) * mod.b);
    uint32_t rest = 255 - a;
    // Each product is rounded down by itself before the sum. Red 200 over 100 at alpha 128 gives
    // 100 + 49 = 149, where one division of the whole sum would give 150. The two parts are at
    // most a and 255 - a, so a channel can't spill into its neighbour.
    uint32_t dr = div255(r * a) + div255(rest * ((d >> 16) & 0xff));
    uint32_t dg = div255(g * a) + div255(rest * ((d >> 8) & 0xff));
    uint32_t db = div255(b * a) + div255(rest * (d & 0xff));
    uint32_t px = (dr << 16) | (dg << 8) | db;
    if (mod.keepAlpha) px |= (a + div255(rest * (d >> 24))) << 24;
    return px;
}

// columns[k] is the picture column shown at output pixel k, an index from the start of line. That
// lets one loop serve stretched, shrunk and mirrored rows.
void blendScalar(const uint32_t* line, const int* columns, uint32_t* out, int n, const BlendMod& mod) {
    // The AND of the factors is 255 only when each of them is 255, so one comparison finds a tint
    // in any channel.
    const bool tint = (mod.r & mod.g & mod.b) != 255, fade = mod.a != 255;
    for (int k = 0; k < n; ++k) {
        uint32_t s = line[columns[k]];
        uint32_t a = s >> 24;
        if (a == 0) {
            // A clear pixel leaves the colour as it is; SDL still rewrites a frame without alpha
            // with its spare byte zero.
            if (!mod.keepAlpha && (out[k] >> 24)) out[k] &= 0xffffff;
            continue;
        }
        // Tint or fade changes even an opaque pixel, so the plain copy holds only without both.
        if (a == 255 && !tint && !fade) {
            uint32_t px = frameLayout(s);
            out[k] = mod.keepAlpha ? px : px & 0xffffff;
            continue;
        }
        out[k] = blendPixel(s, out[k], mod);
    }
}

// One pixel as SDL's shifting loop blends it (BlendMath::Shifted), whatever the frame's kind.
inline uint32_t shiftedPixel(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24, rest = 255 - a;
    // Dividing by 256 in place of 255 loses a little: 200 over 100 at alpha 128 gives 100 + 49 =
    // 149, but 200 at alpha 255 gives only 199.
    auto lane = [&](uint32_t from, int at) { return ((from * a) >> 8) + ((((d >> at) & 0xff) * rest) >> 8); };
    return (lane(255, 24) << 24) | (lane(s & 0xff, 16) << 16) | (lane((s >> 8) & 0xff, 8) << 8) |
           lane((s >> 16) & 0xff, 0);
}

// The two ends must bypass the formula: an opaque 200 would come out as 199, and a clear pixel
// would turn a frame value of 100 into 99. Tint, fade and keepAlpha have no effect in the shifted
// and packed rows.
void blendShiftedScalar(const uint32_t* line, const int* columns, uint32_t* out, int n, const BlendMod&) {
    for (int k = 0; k < n; ++k) {
        uint32_t s = line[columns[k]], a = s >> 24;
        if (a == 0) continue;
        out[k] = a == 255 ? frameLayout(s) : shiftedPixel(s, out[k]);
    }
}

// Looks before it writes, so a row whose spare bytes are already zero is only read.
void clearSpareScalar(uint32_t* out, int n) {
    for (int k = 0; k < n; ++k)
        if (out[k] >> 24) out[k] &= 0xffffff;
}

// One pixel as SDL's packed loop blends it (BlendMath::Packed): unsigned 32-bit arithmetic
// throughout, wrapping as it does.
inline uint32_t packedPixel(uint32_t s, uint32_t d) {
    // Red and blue travel together in one word with eight empty bits above each, so one
    // multiplication blends both.
    const uint32_t a = s >> 24, sg = s & 0xff00;
    uint32_t s1 = s & 0xff00ff;
    s1 = (s1 >> 16) | (s1 << 16);  // red and blue in the frame's places
    const uint32_t d1 = d & 0xff00ff, dg = d & 0xff00;
    // A darker source makes the difference wrap below zero, and the mask drops the excess
    // afterwards. Blue 100 over 200 at alpha 128: -100 * 128 shifted down acts as -50 in the low
    // byte, giving 150. Signed or wider arithmetic is not needed, but the masks are.
    const uint32_t rb = (d1 + (((s1 - d1) * a) >> 8)) & 0xff00ff, g = (dg + (((sg - dg) * a) >> 8)) & 0xff00;
    // For a byte, a ^ 0xff equals 255 - a. Alpha 128 over 255 gives 128 + 126 = 254, so the sum
    // stays within its byte.
    return rb | g | ((a + (((d >> 24) * (a ^ 0xff)) >> 8)) << 24);
}

// Here too the ends are handled apart: at alpha 255 the formula turns 200 over 100 into 199, and
// at alpha 0 it would lower a frame alpha of 255 to 254.
void blendPackedScalar(const uint32_t* line, const int* columns, uint32_t* out, int n, const BlendMod&) {
    for (int k = 0; k < n; ++k) {
        uint32_t s = line[columns[k]], a = s >> 24;
        if (a == 0) continue;
        out[k] = a == 255 ? frameLayout(s) : packedPixel(s, out[k]);
    }
}

// A black fill adds no colour of its own, so only the frame's share is left: 200 under a fill of
// alpha 100 becomes 200 * 155 / 255 = 121.
inline uint32_t darkenPixel(uint32_t d, unsigned rest, bool keepAlpha, unsigned alpha) {
    uint32_t px =
        (div255(rest * ((d >> 16) & 0xff)) << 16) | (div255(rest * ((d >> 8) & 0xff)) << 8) | div255(rest * (d & 0xff));
    if (keepAlpha) px |= (div255(rest * (d >> 24)) + alpha) << 24;
    return px;
}

// Pixel k is read before it is written and no other pixel is needed for it, so from and out may be
// the same row. Alpha must lie in 0 to 255, or rest wraps.
void darkenScalar(const uint32_t* from, uint32_t* out, int n, unsigned alpha, bool keepAlpha) {
    const unsigned rest = 255 - alpha;
    for (int k = 0; k < n; ++k) out[k] = darkenPixel(from[k], rest, keepAlpha, alpha);
}

#if ENG_BLEND_X86
// Sixteen-bit lanes, two pixels a 128 bits: [b g r a] each. The division by 255 of a product of
// two bytes is exact as (v * 0x8081) >> 23.
inline __m128i div255x8(__m128i v) {
    // The high half of the product is already a shift by 16, and 7 more make 23. The multiply must
    // be the unsigned one, since both 0x8081 and products up to 65025 use the top bit.
    return _mm_srli_epi16(_mm_mulhi_epu16(v, _mm_set1_epi16(short(0x8081))), 7);
}

// Picture pixels (RGBA bytes: [r g b a] lanes) over frame pixels ([b g r x] lanes).
inline __m128i blendLanes(__m128i s, __m128i d, __m128i mod, __m128i alphaLane) {
    // Swaps lanes 0 and 2 of each pixel, red and blue, before the tint, because mod is laid out in
    // the frame's order.
    s = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
    s = div255x8(_mm_mullo_epi16(s, mod));
    // Spreads each pixel's alpha, already faded by the product above, over its four lanes.
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    // The colour takes the alpha; the alpha lane keeps itself (times 255 over 255).
    __m128i by = _mm_or_si128(_mm_andnot_si128(alphaLane, a), _mm_and_si128(alphaLane, _mm_set1_epi16(255)));
    __m128i rest = _mm_sub_epi16(_mm_set1_epi16(255), a);
    // Both products are divided before they are added, as in blendPixel. Adding first would round
    // differently.
    return _mm_add_epi16(div255x8(_mm_mullo_epi16(s, by)), div255x8(_mm_mullo_epi16(d, rest)));
}

inline __m128i swapRedBlue(__m128i s) {
    const __m128i rb = _mm_set1_epi32(0x00ff00ff);
    __m128i x = _mm_and_si128(s, rb);
    x = _mm_or_si128(_mm_srli_epi32(x, 16), _mm_and_si128(_mm_slli_epi32(x, 16), rb));
    return _mm_or_si128(x, _mm_andnot_si128(rb, s));
}

// Gives blendScalar's results four pixels at a time. Mixed blocks need no special care for clear
// or opaque pixels, because the exact division returns x for 255 * x.
void blendSse2(const uint32_t* line, const int* columns, uint32_t* out, int n, const BlendMod& mod) {
    // Covers the fade as well as the tint, since either one rules out the straight copy below.
    const bool plain = (mod.r & mod.g & mod.b & mod.a) == 255;
    const __m128i zero = _mm_setzero_si128(), alphaBytes = _mm_set1_epi32(int(0xff000000u));
    const __m128i colour = mod.keepAlpha ? _mm_set1_epi32(-1) : _mm_set1_epi32(0x00ffffff);
    const __m128i modLanes = _mm_set_epi16(short(mod.a), short(mod.r), short(mod.g), short(mod.b), short(mod.a),
                                           short(mod.r), short(mod.g), short(mod.b));
    const __m128i alphaLane = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const bool keepAlpha = mod.keepAlpha;
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        // SSE2 has no gather, so the four pixels are loaded one by one; the arguments run from the
        // highest lane to the lowest.
        __m128i s = _mm_set_epi32(int(line[columns[k + 3]]), int(line[columns[k + 2]]), int(line[columns[k + 1]]),
                                  int(line[columns[k]]));
        auto* at = reinterpret_cast<__m128i*>(out + k);
        __m128i alpha = _mm_and_si128(s, alphaBytes);
        // All sixteen byte flags set means that all four pixels are clear.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xffff) {
            if (!keepAlpha) _mm_storeu_si128(at, _mm_and_si128(_mm_loadu_si128(at), colour));
            continue;
        }
        if (plain && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaBytes)) == 0xffff) {
            _mm_storeu_si128(at, _mm_and_si128(swapRedBlue(s), colour));
            continue;
        }
        __m128i d = _mm_loadu_si128(at);
        __m128i lo = blendLanes(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), modLanes, alphaLane);
        __m128i hi = blendLanes(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), modLanes, alphaLane);
        // The mask empties the spare byte of a frame without alpha, whatever the alpha lane worked
        // out to.
        _mm_storeu_si128(at, _mm_and_si128(_mm_packus_epi16(lo, hi), colour));
    }
    // The last one to three pixels. Only columns and out move on; line stays, because columns
    // count from its start.
    blendScalar(line, columns + k, out + k, n - k, mod);
}

// Picture pixels already as the frame's ([b g r a] lanes) over frame pixels, shifted: the
// colours take the alpha and the alpha lane 255, the frame takes 255 less the alpha.
inline __m128i shiftedLanes(__m128i s, __m128i d) {
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    // The alpha lane is ORed with 255 and so becomes 255 whatever it held, which matches the
    // scalar lane(255, 24).
    __m128i by = _mm_or_si128(a, _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0));
    __m128i rest = _mm_sub_epi16(_mm_set1_epi16(255), a);
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, by), 8), _mm_srli_epi16(_mm_mullo_epi16(d, rest), 8));
}

// Of `blended`, the opaque pixels as the picture's and the clear ones as the frame's.
inline __m128i keepEnds(__m128i blended, __m128i s, __m128i d, __m128i opaque, __m128i clear) {
    // Both masks are all ones or all zeros over a whole pixel. s must already be in the frame's
    // layout, since it is copied as it stands.
    blended = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, blended));
    return _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, blended));
}

// An all-clear block is left unwritten, spare bytes included, as the scalar loop does. mod is only
// passed on.
void blendShiftedSse2(const uint32_t* line, const int* columns, uint32_t* out, int n, const BlendMod& mod) {
    const __m128i zero = _mm_setzero_si128(), alphaBytes = _mm_set1_epi32(int(0xff000000u));
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        __m128i s = _mm_set_epi32(int(line[columns[k + 3]]), int(line[columns[k + 2]]), int(line[columns[k + 1]]),
                                  int(line[columns[k]]));
        auto* at = reinterpret_cast<__m128i*>(out + k);
        __m128i alpha = _mm_and_si128(s, alphaBytes);
        __m128i clear = _mm_cmpeq_epi32(alpha, zero), opaque = _mm_cmpeq_epi32(alpha, alphaBytes);
        if (_mm_movemask_epi8(clear) == 0xffff) continue;
        s = swapRedBlue(s);
        if (_mm_movemask_epi8(opaque) == 0xffff) {
            _mm_storeu_si128(at, s);
            continue;
        }
        __m128i d = _mm_loadu_si128(at);
        __m128i lo = shiftedLanes(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        __m128i hi = shiftedLanes(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(at, keepEnds(_mm_packus_epi16(lo, hi), s, d, opaque, clear));
    }
    blendShiftedScalar(line, columns + k, out + k, n - k, mod);
}

// The low 32 bits of each lane's product (SSE2 has only the products of even lanes).
inline __m128i mullo32(__m128i a, __m128i b) {
    // The shift by 32 brings the odd lanes into even places for the second multiply. The low half
    // of a product is the same for signed and unsigned factors, so wrapped differences come out
    // right.
    __m128i even = _mm_mul_epu32(a, b), odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
    // Takes the low half of each 64-bit product and interleaves them back into the order 0, 1, 2,
    // 3.
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

void blendPackedSse2(const uint32_t* line, const int* columns, uint32_t* out, int n, const BlendMod& mod) {
    const __m128i zero = _mm_setzero_si128(), alphaBytes = _mm_set1_epi32(int(0xff000000u));
    const __m128i redBlue = _mm_set1_epi32(0xff00ff), green = _mm_set1_epi32(0xff00), full = _mm_set1_epi32(0xff);
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        __m128i s = _mm_set_epi32(int(line[columns[k + 3]]), int(line[columns[k + 2]]), int(line[columns[k + 1]]),
                                  int(line[columns[k]]));
        auto* at = reinterpret_cast<__m128i*>(out + k);
        __m128i alpha = _mm_and_si128(s, alphaBytes);
        __m128i clear = _mm_cmpeq_epi32(alpha, zero), opaque = _mm_cmpeq_epi32(alpha, alphaBytes);
        if (_mm_movemask_epi8(clear) == 0xffff) continue;
        __m128i s1 = _mm_and_si128(s, redBlue);
        s1 = _mm_or_si128(_mm_srli_epi32(s1, 16), _mm_slli_epi32(s1, 16));
        const __m128i sg = _mm_and_si128(s, green);
        // Alpha is forced to 255 in all four pixels, which is right only for opaque ones; keepEnds
        // takes whole for just those.
        const __m128i whole = _mm_or_si128(_mm_or_si128(s1, sg), alphaBytes);
        if (_mm_movemask_epi8(opaque) == 0xffff) {
            _mm_storeu_si128(at, whole);
            continue;
        }
        const __m128i d = _mm_loadu_si128(at), a = _mm_srli_epi32(s, 24);
        const __m128i d1 = _mm_and_si128(d, redBlue), dg = _mm_and_si128(d, green);
        // The same wrapping steps as packedPixel, in 32-bit lanes. Sixteen-bit lanes would lose
        // the borrow that passes from blue into red.
        __m128i rb = _mm_and_si128(_mm_add_epi32(d1, _mm_srli_epi32(mullo32(_mm_sub_epi32(s1, d1), a), 8)), redBlue);
        __m128i g = _mm_and_si128(_mm_add_epi32(dg, _mm_srli_epi32(mullo32(_mm_sub_epi32(sg, dg), a), 8)), green);
        __m128i da = _mm_add_epi32(a, _mm_srli_epi32(mullo32(_mm_srli_epi32(d, 24), _mm_xor_si128(a, full)), 8));
        __m128i blended = _mm_or_si128(_mm_or_si128(rb, g), _mm_slli_epi32(da, 24));
        _mm_storeu_si128(at, keepEnds(blended, whole, d, opaque, clear));
    }
    blendPackedScalar(line, columns + k, out + k, n - k, mod);
}

// Writes a block only if at least one of its four spare bytes is set.
void clearSpareSse2(uint32_t* out, int n) {
    const __m128i spare = _mm_set1_epi32(int(0xff000000u)), zero = _mm_setzero_si128();
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        auto* at = reinterpret_cast<__m128i*>(out + k);
        __m128i v = _mm_loadu_si128(at);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(v, spare), zero)) != 0xffff)
            _mm_storeu_si128(at, _mm_andnot_si128(spare, v));
    }
    clearSpareScalar(out + k, n - k);
}

void darkenSse2(const uint32_t* from, uint32_t* out, int n, unsigned alpha, bool keepAlpha) {
    // alpha plus the scaled frame alpha is at most alpha + (255 - alpha), so adding plus after the
    // division can't pass 255.
    const __m128i zero = _mm_setzero_si128(), rest = _mm_set1_epi16(short(255 - alpha));
    // The alpha byte takes the fill's own alpha on top; a frame without one keeps it zero.
    const __m128i plus = keepAlpha ? _mm_set_epi16(short(alpha), 0, 0, 0, short(alpha), 0, 0, 0) : zero;
    const __m128i colour = keepAlpha ? _mm_set1_epi32(-1) : _mm_set1_epi32(0x00ffffff);
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        auto* at = reinterpret_cast<__m128i*>(out + k);
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k));
        __m128i lo = _mm_add_epi16(div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), rest)), plus);
        __m128i hi = _mm_add_epi16(div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), rest)), plus);
        _mm_storeu_si128(at, _mm_and_si128(_mm_packus_epi16(lo, hi), colour));
    }
    darkenScalar(from + k, out + k, n - k, alpha, keepAlpha);
}

// Lets the compiler use AVX2 in the marked functions alone, while the rest is built for the base
// processor. They may run only where hasAvx2 is true; elsewhere the first such instruction stops
// the process.
#define ENG_AVX2 __attribute__((target("avx2")))

ENG_AVX2 inline __m256i div255x16(__m256i v) {
    return _mm256_srli_epi16(_mm256_mulhi_epu16(v, _mm256_set1_epi16(short(0x8081))), 7);
}

// Picture pixels already as the frame's ([b g r a] lanes) over frame pixels ([b g r x] lanes);
// untinted and unfaded pictures skip the first product.
template <bool Modulated>
ENG_AVX2 inline __m256i blendLanes(__m256i s, __m256i d, __m256i mod, __m256i alphaLane) {
    // Unlike the SSE2 version, this one expects red and blue swapped already; the caller does it
    // on whole bytes before widening.
    if (Modulated) s = div255x16(_mm256_mullo_epi16(s, mod));
    __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    __m256i by = _mm256_blendv_epi8(a, _mm256_set1_epi16(255), alphaLane);
    __m256i rest = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    return _mm256_add_epi16(div255x16(_mm256_mullo_epi16(s, by)), div255x16(_mm256_mullo_epi16(d, rest)));
}

ENG_AVX2 inline __m256i swapRedBlue(__m256i s) {
    // The byte shuffle works within each 128-bit half, so the same order is given twice.
    const __m256i order = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, 2, 1, 0, 3, 6, 5, 4, 7,
                                           10, 9, 8, 11, 14, 13, 12, 15);
    return _mm256_shuffle_epi8(s, order);
}

// The picture's pixels line[columns[0..7]]. Columns run one way, so the first and the last
// bound them, and where eight of them lie within sixteen pixels, loads and a permutation fetch
// them faster than a gather.
ENG_AVX2 inline __m256i fetch8(const int* line, const int* columns, int width) {
    const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns));
    const int first = std::min(columns[0], columns[7]), span = std::max(columns[0], columns[7]) - first;
    // The second condition keeps both eight-pixel loads inside the row. Near its right end the
    // gather takes over, which reads only the pixels asked for.
    if (span < 16 && first + 16 <= width) {
        const __m256i from = _mm256_sub_epi32(at, _mm256_set1_epi32(first));
        __m256i low =
            _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(line + first)), from);
        if (span < 8) return low;
        // The permutation takes an index's low three bits: the second eight need no other.
        __m256i high =
            _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(line + first + 8)), from);
        // For columns 20, 22, up to 34, first is 20 and the offsets run from 0 to 14. Offset 8 has
        // low bits 0 and so picks pixel 28 from the second load; the comparison with 7 selects
        // that load for offsets 8 and up.
        return _mm256_blendv_epi8(low, high, _mm256_cmpgt_epi32(from, _mm256_set1_epi32(7)));
    }
    return _mm256_i32gather_epi32(line, at, 4);
}

// mod.width must be the picture row's length in pixels, because fetch8 relies on it to stay inside
// the row.
template <bool Modulated>
ENG_AVX2 void blendAvx2Rows(const uint32_t* line, const int* columns, uint32_t* out, int n, const BlendMod& mod) {
    const __m256i zero = _mm256_setzero_si256(), alphaBytes = _mm256_set1_epi32(int(0xff000000u));
    const __m256i colour = mod.keepAlpha ? _mm256_set1_epi32(-1) : _mm256_set1_epi32(0x00ffffff);
    // Blue is in the lowest lane, then green, red and alpha, to match pixels that are already
    // swapped.
    const __m256i modLanes =
        _mm256_set1_epi64x(int64_t(mod.b) | int64_t(mod.g) << 16 | int64_t(mod.r) << 32 | int64_t(mod.a) << 48);
    const __m256i alphaLane = _mm256_set1_epi64x(int64_t(0xffff000000000000ull));
    const auto* base = reinterpret_cast<const int*>(line);
    const bool keepAlpha = mod.keepAlpha;
    const int width = mod.width;
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        __m256i s = fetch8(base, columns + k, width);
        auto* at = reinterpret_cast<__m256i*>(out + k);
        __m256i alpha = _mm256_and_si256(s, alphaBytes);
        if (_mm256_testz_si256(alpha, alpha)) {
            if (!keepAlpha) _mm256_storeu_si256(at, _mm256_and_si256(_mm256_loadu_si256(at), colour));
            continue;
        }
        s = swapRedBlue(s);
        // The movemask has one bit for each of 32 bytes, so -1 means that all eight pixels are
        // opaque.
        if (!Modulated && _mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, alphaBytes)) == -1) {
            _mm256_storeu_si256(at, _mm256_and_si256(s, colour));
            continue;
        }
        __m256i d = _mm256_loadu_si256(at);
        // Unpacking works within each 128-bit half: lo holds pixels 0, 1, 4 and 5, and hi holds 2,
        // 3, 6 and 7. The pack below also works by halves, which restores the order.
        __m256i lo =
            blendLanes<Modulated>(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), modLanes, alphaLane);
        __m256i hi =
            blendLanes<Modulated>(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), modLanes, alphaLane);
        _mm256_storeu_si256(at, _mm256_and_si256(_mm256_packus_epi16(lo, hi), colour));
    }
    // Up to seven pixels remain. A row of 15 is done as eight here, four in SSE2 and three in
    // scalar.
    blendSse2(line, columns + k, out + k, n - k, mod);
}

// Chooses once per row, so the loop without tint or fade carries no multiply for them.
ENG_AVX2 void blendAvx2(const uint32_t* line, const int* columns, uint32_t* out, int n, const BlendMod& mod) {
    if ((mod.r & mod.g & mod.b & mod.a) == 255)
        blendAvx2Rows<false>(line, columns, out, n, mod);
    else
        blendAvx2Rows<true>(line, columns, out, n, mod);
}

ENG_AVX2 inline __m256i shiftedLanes(__m256i s, __m256i d) {
    __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    __m256i by = _mm256_or_si256(a, _mm256_set1_epi64x(int64_t(255) << 48));
    __m256i rest = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    return _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(s, by), 8),
                            _mm256_srli_epi16(_mm256_mullo_epi16(d, rest), 8));
}

ENG_AVX2 void blendShiftedAvx2(const uint32_t* line, const int* columns, uint32_t* out, int n, const BlendMod& mod) {
    const __m256i zero = _mm256_setzero_si256(), alphaBytes = _mm256_set1_epi32(int(0xff000000u));
    const auto* base = reinterpret_cast<const int*>(line);
    const int width = mod.width;
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        __m256i s = fetch8(base, columns + k, width);
        auto* at = reinterpret_cast<__m256i*>(out + k);
        __m256i alpha = _mm256_and_si256(s, alphaBytes);
        if (_mm256_testz_si256(alpha, alpha)) continue;
        s = swapRedBlue(s);
        __m256i opaque = _mm256_cmpeq_epi32(alpha, alphaBytes);
        if (_mm256_movemask_epi8(opaque) == -1) {
            _mm256_storeu_si256(at, s);
            continue;
        }
        __m256i d = _mm256_loadu_si256(at);
        __m256i lo = shiftedLanes(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero));
        __m256i hi = shiftedLanes(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero));
        // Opaque pixels are put back from s, and clear ones from d on the next line, as keepEnds
        // does for SSE2.
        __m256i blended = _mm256_blendv_epi8(_mm256_packus_epi16(lo, hi), s, opaque);
        _mm256_storeu_si256(at, _mm256_blendv_epi8(blended, d, _mm256_cmpeq_epi32(alpha, zero)));
    }
    blendShiftedSse2(line, columns + k, out + k, n - k, mod);
}

// The arithmetic of packedPixel on eight pixels; AVX2 has its own low 32-bit multiply, so mullo32
// isn't needed.
ENG_AVX2 void blendPackedAvx2(const uint32_t* line, const int* columns, uint32_t* out, int n, const BlendMod& mod) {
    const __m256i alphaBytes = _mm256_set1_epi32(int(0xff000000u)), zero = _mm256_setzero_si256();
    const __m256i redBlue = _mm256_set1_epi32(0xff00ff), green = _mm256_set1_epi32(0xff00);
    const __m256i full = _mm256_set1_epi32(0xff);
    const auto* base = reinterpret_cast<const int*>(line);
    const int width = mod.width;
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        __m256i s = fetch8(base, columns + k, width);
        auto* at = reinterpret_cast<__m256i*>(out + k);
        __m256i alpha = _mm256_and_si256(s, alphaBytes);
        if (_mm256_testz_si256(alpha, alpha)) continue;
        __m256i s1 = _mm256_and_si256(s, redBlue);
        s1 = _mm256_or_si256(_mm256_srli_epi32(s1, 16), _mm256_slli_epi32(s1, 16));
        const __m256i sg = _mm256_and_si256(s, green);
        const __m256i whole = _mm256_or_si256(_mm256_or_si256(s1, sg), alphaBytes);
        const __m256i opaque = _mm256_cmpeq_epi32(alpha, alphaBytes);
        if (_mm256_movemask_epi8(opaque) == -1) {
            _mm256_storeu_si256(at, whole);
            continue;
        }
        const __m256i d = _mm256_loadu_si256(at), a = _mm256_srli_epi32(s, 24);
        const __m256i d1 = _mm256_and_si256(d, redBlue), dg = _mm256_and_si256(d, green);
        __m256i rb = _mm256_and_si256(
            _mm256_add_epi32(d1, _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(s1, d1), a), 8)), redBlue);
        __m256i g = _mm256_and_si256(
            _mm256_add_epi32(dg, _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(sg, dg), a), 8)), green);
        __m256i da = _mm256_add_epi32(
            a, _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(d, 24), _mm256_xor_si256(a, full)), 8));
        __m256i blended = _mm256_or_si256(_mm256_or_si256(rb, g), _mm256_slli_epi32(da, 24));
        blended = _mm256_blendv_epi8(blended, whole, opaque);
        _mm256_storeu_si256(at, _mm256_blendv_epi8(blended, d, _mm256_cmpeq_epi32(alpha, zero)));
    }
    blendPackedSse2(line, columns + k, out + k, n - k, mod);
}

ENG_AVX2 void clearSpareAvx2(uint32_t* out, int n) {
    const __m256i spare = _mm256_set1_epi32(int(0xff000000u));
    auto* at = reinterpret_cast<__m256i*>(out);
    int k = 0;
    // Four registers read at once: nearly always there is nothing to write.
    for (; k + 32 <= n; k += 32, at += 4) {
        __m256i a = _mm256_loadu_si256(at), b = _mm256_loadu_si256(at + 1), c = _mm256_loadu_si256(at + 2),
                d = _mm256_loadu_si256(at + 3);
        __m256i any = _mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c, d));
        // True when none of the 32 pixels has a spare bit set. One set bit makes all four
        // registers be written, which does no harm to the pixels that were already zero there.
        if (_mm256_testz_si256(any, spare)) continue;
        _mm256_storeu_si256(at, _mm256_andnot_si256(spare, a));
        _mm256_storeu_si256(at + 1, _mm256_andnot_si256(spare, b));
        _mm256_storeu_si256(at + 2, _mm256_andnot_si256(spare, c));
        _mm256_storeu_si256(at + 3, _mm256_andnot_si256(spare, d));
    }
    // Up to 31 pixels remain, so the SSE2 loop may still run several blocks.
    clearSpareSse2(out + k, n - k);
}

// Loads a block before storing it, so darkening a row in place works here as in the scalar form.
ENG_AVX2 void darkenAvx2(const uint32_t* from, uint32_t* out, int n, unsigned alpha, bool keepAlpha) {
    const __m256i zero = _mm256_setzero_si256(), rest = _mm256_set1_epi16(short(255 - alpha));
    const __m256i plus = keepAlpha ? _mm256_set1_epi64x(int64_t(alpha) << 48) : zero;
    const __m256i colour = keepAlpha ? _mm256_set1_epi32(-1) : _mm256_set1_epi32(0x00ffffff);
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        auto* at = reinterpret_cast<__m256i*>(out + k);
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + k));
        __m256i lo = _mm256_add_epi16(div255x16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), rest)), plus);
        __m256i hi = _mm256_add_epi16(div255x16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), rest)), plus);
        _mm256_storeu_si256(at, _mm256_and_si256(_mm256_packus_epi16(lo, hi), colour));
    }
    darkenSse2(from + k, out + k, n - k, alpha, keepAlpha);
}

bool hasAvx2() {
    // Fills in the processor data that the next call reads; needed in case this runs during static
    // initialisation, before the runtime has done it.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
#endif

BlendPath fastest() {
#if ENG_BLEND_X86
    return hasAvx2() ? BlendPath::Avx2 : BlendPath::Sse2;
#else
    return BlendPath::Scalar;
#endif
}

// Returned by reference so that useBlendPath can replace it. The first call sets it, and that step
// is thread-safe, but later it is a plain variable: switch it only while no other thread reads it.
BlendPath& current() {
    static BlendPath path = fastest();
    return path;
}

}  // namespace

// Answers for the path given, not the one in use, so a pointer already fetched keeps its path
// after a switch. The processor is not checked here; pass a path that supportedBlendPaths lists.
BlendRow blendRowFor(BlendPath path, BlendMath math) {
    static const BlendRow scalar[] = {blendScalar, blendShiftedScalar, blendPackedScalar};
#if ENG_BLEND_X86
    static const BlendRow sse2[] = {blendSse2, blendShiftedSse2, blendPackedSse2};
    static const BlendRow avx2[] = {blendAvx2, blendShiftedAvx2, blendPackedAvx2};
#endif
    // The value of math is the index, so the three tables must keep the order of the BlendMath
    // enum.
    const auto at = size_t(math);
    switch (path) {
#if ENG_BLEND_X86
        case BlendPath::Avx2: return avx2[at];
        case BlendPath::Sse2: return sse2[at];
#endif
        // Without the x86 code, the SSE2 and AVX2 paths also end here and get the scalar row.
        default: return scalar[at];
    }
}

SpareRow clearSpareRowFor(BlendPath path) {
    switch (path) {
#if ENG_BLEND_X86
        case BlendPath::Avx2: return clearSpareAvx2;
        case BlendPath::Sse2: return clearSpareSse2;
#endif
        default: return clearSpareScalar;
    }
}

DarkenRow darkenRowFor(BlendPath path) {
    switch (path) {
#if ENG_BLEND_X86
        case BlendPath::Avx2: return darkenAvx2;
        case BlendPath::Sse2: return darkenSse2;
#endif
        default: return darkenScalar;
    }
}

// Runs from slowest to fastest: Scalar is present on every build, and the last entry is the one
// fastest() picks.
std::vector<BlendPath> supportedBlendPaths() {
    std::vector<BlendPath> paths{BlendPath::Scalar};
#if ENG_BLEND_X86
    paths.push_back(BlendPath::Sse2);
    if (hasAvx2()) paths.push_back(BlendPath::Avx2);
#endif
    return paths;
}

BlendPath currentBlendPath() {
    return current();
}

// Returns the path that was in use, so a caller can try another and then put the old one back.
BlendPath useBlendPath(BlendPath path) {
    // Must be a copy taken before the assignment, since current() refers to the variable being
    // overwritten.
    BlendPath before = current();
    current() = path;
    return before;
}

const char* blendPathName(BlendPath path) {
    switch (path) {
        case BlendPath::Sse2: return "sse2";
        case BlendPath::Avx2: return "avx2";
        default: return "scalar";
    }
}

}  // namespace eng
