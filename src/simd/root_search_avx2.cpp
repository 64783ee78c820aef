// Root search with AVX2, Chien style over 32 consecutive points alpha^k at a
// time: term t of the locator is kept as the vector L_t alpha^(t k) over the
// 32 points, the locator's values are the sum of the terms, and moving on by
// 32 points multiplies term t by the constant alpha^(32 t) (PSHUFB).
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "rs/rs_kernels.h"
#include "simd/basis_avx2.h"
#include "simd/gf_avx2.h"
#include "simd/rs_kernels_avx2.h"

namespace nepdi::avx2 {

namespace {

// Terms the vector path keeps on the stack (about 6 KiB); a locator with more
// nonzero terms is searched by the scalar path.
constexpr int32_t kMaxTerms = 64;
constexpr int32_t kScalarSearchTerms = 128;

// The locator's values at the next B blocks of 32 points: each term is read
// and its table loaded once for all B, and stored B blocks on.
template <int B>
inline void advance(uint8_t (*terms)[32], const NibbleTable *tables, int32_t live, __m256i c0, __m256i *v) {
    for (int b = 0; b < B; ++b) v[b] = c0;
    for (int32_t i = 0; i < live; ++i) {
        __m256i *term = reinterpret_cast<__m256i *>(terms[i]);
        const NibbleTable t = tables[i];
        __m256i a = _mm256_load_si256(term);
        for (int b = 0; b < B; ++b) {
            v[b] = _mm256_xor_si256(v[b], a);
            a = mulNibble(a, t);
        }
        _mm256_store_si256(term, a);
    }
}

}  // namespace

int32_t rsRootSearch(const NepsGFContext_8u *f, const uint8_t *L, int32_t d, int32_t n, uint8_t *list) {
    if (d <= 0) return 0;
    const uint32_t N = static_cast<uint32_t>(f->q - 1);
    const uint8_t *expT = f->expTable;
    const uint8_t *logT = f->logTable;
    int32_t live = 0;
    for (int32_t t = 1; t <= d; ++t) live += L[t] != 0;
    // Below k0 every power j = q-1-k is n or more and nothing is recorded.
    const uint32_t k0 = f->q - n > 1 ? static_cast<uint32_t>(f->q - n) : 1u;
    // The step tables cost about what a hundred scalar term updates do, so
    // small searches stay scalar.
    const int32_t points = static_cast<int32_t>(N - k0 + 1);
    if (live > kMaxTerms || f->m < 2 || points * live <= kScalarSearchTerms)
        return rsRootSearchScalar(f, L, d, n, list);
    alignas(32) uint8_t terms[kMaxTerms][32];
    // Steps and constants of term i at [i] in two arrays; at most 16 terms
    // share one set of tables, so their bytes go straight to their lanes in
    // one register: the steps low, the constants high.
    alignas(32) uint8_t steps[kMaxTerms] = {};
    alignas(32) uint8_t coefs[kMaxTerms] = {};
    alignas(32) uint8_t both[32] = {};
    uint8_t *stepOut = live <= 16 ? both : steps;
    uint8_t *coefOut = live <= 16 ? both + 16 : coefs;
    NibbleTable tables[kMaxTerms];
    // Term t over the points alpha^(k0 + lane) is c_t Q_t, with c_t =
    // L_t alpha^(t k0) and Q_t = alpha^(t lane) lane by lane. Q_t comes from
    // Q_(t-1) by one lane-wise product with the powers alpha^lane; the
    // products by the constants c_t, like the steps alpha^(32 t), take PSHUFB
    // tables built for 32 constants at once: a few dozen vector operations a
    // term where 32 exponent lookups and byte stores cost several times that.
    // Exponents are carried modulo N by conditional subtraction: a division
    // per lane or term costs more than the whole vector set-up.
    alignas(32) uint8_t lanePowers[32];
    if (N >= 32) {
        std::memcpy(lanePowers, expT, 32);
    } else {
        for (uint32_t lane = 0, e = 0; lane < 32; ++lane, e = e + 1 == N ? 0 : e + 1) lanePowers[lane] = expT[e];
    }
    __m256i powerBasis[8];
    const __m256i P = _mm256_load_si256(reinterpret_cast<const __m256i *>(lanePowers));
    basisTimesXFast(f, P, powerBasis);
    // Two chains, Q_t = Q_(t-2) P^2 from Q_1 = P and Q_2 = P^2: half as many
    // products in a row as one chain through every t.
    __m256i squareBasis[8];
    const __m256i P2 = mulLanes<8>(P, powerBasis);
    basisTimesXFast(f, P2, squareBasis);
    __m256i Qodd = _mm256_set1_epi8(1), Qeven = _mm256_set1_epi8(1);
    const uint32_t k0Step = k0 % N, blockStep = 32u % N;
    uint32_t tk0 = 0, t32 = 0;  // t k0 and 32 t, modulo N
    int32_t l = 0;
    for (int32_t t = 1; t <= d; ++t) {
        __m256i Q;
        if ((t & 1) != 0) {
            Qodd = t == 1 ? P : mulLanes<8>(Qodd, squareBasis);
            Q = Qodd;
        } else {
            Qeven = mulLanes<8>(Qeven, squareBasis);
            Q = Qeven;
        }
        tk0 += k0Step;
        tk0 = tk0 >= N ? tk0 - N : tk0;
        t32 += blockStep;
        t32 = t32 >= N ? t32 - N : t32;
        if (L[t] == 0) continue;
        uint32_t c = logT[L[t]] + tk0;
        c = c >= N ? c - N : c;
        _mm256_store_si256(reinterpret_cast<__m256i *>(terms[l]), Q);
        coefOut[l] = expT[c];
        stepOut[l] = expT[t32];
        ++l;
    }
    // Each term's own table in both halves of a register.
    const auto own = [](const NibbleTable *pairs, int p, int half) {
        return half == 0 ? NibbleTable{_mm256_permute2x128_si256(pairs[p].lo, pairs[p].lo, 0x00),
                                       _mm256_permute2x128_si256(pairs[p].hi, pairs[p].hi, 0x00)}
                         : NibbleTable{_mm256_permute2x128_si256(pairs[p].lo, pairs[p].lo, 0x11),
                                       _mm256_permute2x128_si256(pairs[p].hi, pairs[p].hi, 0x11)};
    };
    if (live <= 16) {
        // Steps and constants of at most 16 terms share one set of tables:
        // the steps in the low lanes, the constants in the high ones.
        NibbleTable pairs[16];
        constantTables(f, _mm256_load_si256(reinterpret_cast<const __m256i *>(both)), pairs);
        for (int32_t i = 0; i < live; ++i) {
            tables[i] = own(pairs, i, 0);
            __m256i *term = reinterpret_cast<__m256i *>(terms[i]);
            _mm256_store_si256(term, mulNibble(_mm256_load_si256(term), own(pairs, i, 1)));
        }
    }
    for (int g = 0; live > 16 && g * 32 < live; ++g) {
        NibbleTable pairs[16];
        NibbleTable cPairs[16];
        constantTables(f, _mm256_load_si256(reinterpret_cast<const __m256i *>(steps + 32 * g)), pairs);
        constantTables(f, _mm256_load_si256(reinterpret_cast<const __m256i *>(coefs + 32 * g)), cPairs);
        for (int p = 0; p < 16; ++p)
            for (int half = 0; half < 2; ++half) {
                const int i = 32 * g + 16 * half + p;
                if (i >= live) continue;
                tables[i] = own(pairs, p, half);
                __m256i *term = reinterpret_cast<__m256i *>(terms[i]);
                _mm256_store_si256(term, mulNibble(_mm256_load_si256(term), own(cPairs, p, half)));
            }
    }

    const __m256i c0 = _mm256_set1_epi8(static_cast<char>(L[0]));
    int32_t found = 0;
    for (uint32_t k = k0; k <= N;) {
        const uint32_t left = (N - k) / 32 + 1;
        __m256i v[4];
        const int blocks = left >= 4 ? 4 : left >= 2 ? 2 : 1;
        if (blocks == 4) advance<4>(terms, tables, live, c0, v);
        else if (blocks == 2) advance<2>(terms, tables, live, c0, v);
        else advance<1>(terms, tables, live, c0, v);
        for (int b = 0; b < blocks; ++b, k += 32) {
            uint32_t zero =
                static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v[b], _mm256_setzero_si256())));
            if (N - k < 31) zero &= (2u << (N - k)) - 1u;  // points beyond alpha^(q-1)
            while (zero != 0) {
                const uint32_t lane = static_cast<uint32_t>(__builtin_ctz(zero));
                zero &= zero - 1;
                list[found++] = static_cast<uint8_t>(N - (k + lane));
                if (found == d) return found;
            }
        }
    }
    return found;
}

}  // namespace nepdi::avx2
