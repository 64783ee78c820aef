/*
 * Decoding with known erasures. When the caller knows which bytes are lost
 * (a missing packet, a sector that failed its own check), it names their
 * indices and each one costs one parity byte instead of two: the (255, 223)
 * code repairs 32 erased bytes, or 10 erased plus 11 wrong ones, where it
 * could repair only 16 wrong bytes whose places are unknown.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <nepdi.h>

#define N 255
#define K 223

static void expect(NepStatus got, NepStatus want, const char *what) {
    if (got != want) {
        fprintf(stderr, "%s: status %d, expected %d\n", what, (int)got, (int)want);
        exit(1);
    }
}

typedef NepStatus (*Decoder)(const int32_t *, int32_t, uint8_t *, const NepsRSDecodeContext_8u *, uint8_t *);

/* Erase the listed bytes (their content is garbage now), add the wrong bytes,
 * decode, and check that the word sent comes back. */
static void repair(const char *name, Decoder decode, const NepsRSDecodeContext_8u *dec, uint8_t *buffer,
                   const uint8_t *sent, const int32_t *erased, int32_t numErased, const int32_t *wrong,
                   int numWrong) {
    uint8_t word[N];
    memcpy(word, sent, N);
    for (int32_t i = 0; i < numErased; ++i) word[erased[i]] = 0;
    for (int i = 0; i < numWrong; ++i) word[wrong[i]] ^= 0xC3;
    expect(decode(erased, numErased, word, dec, buffer), nepOk, name);
    if (memcmp(word, sent, N) != 0) {
        fprintf(stderr, "%s: the repaired word differs from the one sent\n", name);
        exit(1);
    }
    printf("%s: %d erasures and %d errors repaired\n", name, (int)numErased, numWrong);
}

int main(void) {
    static const uint8_t fieldPoly[9] = {1, 0, 1, 1, 1, 0, 0, 0, 1};
    int32_t size, encBufSize, bmSize, eeSize;

    expect(nepsGFGetSize_8u(8, &size), nepOk, "field size");
    NepsGFContext_8u *gf = malloc((size_t)size);
    expect(nepsGFInit_8u(8, fieldPoly, gf), nepOk, "field");
    expect(nepsRSEncodeGetSize_8u(N, K, &size), nepOk, "encoder size");
    NepsRSEncodeContext_8u *enc = malloc((size_t)size);
    expect(nepsRSEncodeInit_8u(N, K, gf, 1, enc), nepOk, "encoder");
    expect(nepsRSEncodeGetBufferSize_8u(enc, &encBufSize), nepOk, "encoder buffer size");
    expect(nepsRSDecodeGetSize_8u(N, K, &size), nepOk, "decoder size");
    NepsRSDecodeContext_8u *dec = malloc((size_t)size);
    expect(nepsRSDecodeInit_8u(N, K, gf, 1, dec), nepOk, "decoder");
    expect(nepsRSDecodeBMGetBufferSize_8u(dec, &bmSize), nepOk, "BM buffer size");
    expect(nepsRSDecodeEEGetBufferSize_8u(dec, &eeSize), nepOk, "EE buffer size");
    /* One buffer large enough for either decoder. */
    uint8_t *buffer = malloc((size_t)(bmSize > eeSize ? bmSize : eeSize));

    uint8_t message[K], sent[N];
    uint8_t *encBuf = malloc((size_t)encBufSize);
    for (int i = 0; i < K; ++i) message[i] = (uint8_t)(i * 73 + 1);
    expect(nepsRSEncode_8u(message, sent, enc, encBuf), nepOk, "encode");

    /* 32 lost bytes in one run, as a lost packet would leave them. */
    int32_t run[32];
    for (int i = 0; i < 32; ++i) run[i] = 100 + i;
    repair("Berlekamp-Massey", nepsRSDecodeBM_8u, dec, buffer, sent, run, 32, NULL, 0);
    repair("Euclidean", nepsRSDecodeEE_8u, dec, buffer, sent, run, 32, NULL, 0);

    /* 10 known losses plus 11 wrong bytes elsewhere: 10 + 2 * 11 = 32. */
    static const int32_t lost[10] = {0, 3, 40, 41, 77, 150, 199, 223, 240, 254};
    static const int32_t wrong[11] = {1, 20, 60, 61, 90, 120, 160, 180, 200, 230, 250};
    repair("Berlekamp-Massey", nepsRSDecodeBM_8u, dec, buffer, sent, lost, 10, wrong, 11);
    repair("Euclidean", nepsRSDecodeEE_8u, dec, buffer, sent, lost, 10, wrong, 11);

    /* An index outside the word is refused before the word is looked at. */
    static const int32_t outside[1] = {N};
    uint8_t word[N];
    memcpy(word, sent, N);
    expect(nepsRSDecodeBM_8u(outside, 1, word, dec, buffer), nepErrBadArg, "erasure outside the word");

    free(encBuf);
    free(buffer);
    free(dec);
    free(enc);
    free(gf);
    return 0;
}
