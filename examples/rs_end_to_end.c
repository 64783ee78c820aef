/*
 * The whole path of one protected block, checked at every step: build
 * GF(256) over x^8 + x^4 + x^3 + x^2 + 1, set up the (255, 223) code with
 * first root 1, encode 223 bytes into 255, then damage the code word three
 * ways -- 16 errors, 32 erasures, 10 erasures and 11 errors -- and repair
 * each with both decoders. Exits non-zero on any size, status or byte that
 * is not as expected.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <nepdi.h>

#define N 255
#define K 223

static int failures = 0;

static void expectStatus(NepStatus got, NepStatus want, const char *what) {
    if (got != want) {
        fprintf(stderr, "%s: status %d, expected %d\n", what, (int)got, (int)want);
        exit(1);
    }
}

static void expectSize(int32_t got, int32_t want, const char *what) {
    if (got != want) {
        fprintf(stderr, "%s: %d bytes, expected %d\n", what, (int)got, (int)want);
        exit(1);
    }
}

static void *allocOrDie(int32_t size) {
    void *p = malloc((size_t)size);
    if (p == NULL) {
        fprintf(stderr, "out of memory\n");
        exit(1);
    }
    return p;
}

/* A small deterministic generator, so that every run damages the same bytes. */
static uint32_t rngState = 12345u;
static uint32_t nextRandom(void) {
    rngState = rngState * 1103515245u + 12345u;
    return rngState >> 8;
}

/* Picks `count` distinct code-word indices. */
static void pickPositions(int32_t *pos, int count) {
    int used[N] = {0};
    int i = 0;
    while (i < count) {
        const int p = (int)(nextRandom() % N);
        if (!used[p]) {
            used[p] = 1;
            pos[i++] = p;
        }
    }
}

typedef NepStatus (*Decoder)(const int32_t *, int32_t, uint8_t *, const NepsRSDecodeContext_8u *, uint8_t *);

static void repair(const char *name, Decoder decode, const uint8_t *damaged, const uint8_t *original,
                   const int32_t *erasures, int32_t numErasures, const NepsRSDecodeContext_8u *dec, uint8_t *buffer,
                   const char *what) {
    uint8_t word[N];
    memcpy(word, damaged, N);
    const NepStatus st = decode(erasures, numErasures, word, dec, buffer);
    if (st != nepOk || memcmp(word, original, N) != 0) {
        fprintf(stderr, "%s, %s: status %d, word %s\n", what, name, (int)st,
                memcmp(word, original, N) == 0 ? "restored" : "wrong");
        ++failures;
    } else {
        printf("%-24s %s: repaired\n", what, name);
    }
}

int main(void) {
    static const uint8_t fieldPoly[9] = {1, 0, 1, 1, 1, 0, 0, 0, 1};
    int32_t gfSize, encSize, encBufSize, decSize, bmBufSize, eeBufSize;

    /* 1. The field: 552 bytes. */
    expectStatus(nepsGFGetSize_8u(8, &gfSize), nepOk, "field size");
    expectSize(gfSize, 552, "field");
    NepsGFContext_8u *gf = allocOrDie(gfSize);
    expectStatus(nepsGFInit_8u(8, fieldPoly, gf), nepOk, "field");

    /* 2. The encoder, generator (x + 1)(x + a) ... (x + a^31): 97 bytes, buffer 287. */
    expectStatus(nepsRSEncodeGetSize_8u(N, K, &encSize), nepOk, "encoder size");
    expectSize(encSize, 97, "encoder");
    NepsRSEncodeContext_8u *enc = allocOrDie(encSize);
    expectStatus(nepsRSEncodeInit_8u(N, K, gf, 1, enc), nepOk, "encoder");
    expectStatus(nepsRSEncodeGetBufferSize_8u(enc, &encBufSize), nepOk, "encoder buffer size");
    expectSize(encBufSize, 287, "encoder buffer");
    uint8_t *encBuf = allocOrDie(encBufSize);

    /* 3. The code word: the message unchanged, then 32 parity bytes. */
    uint8_t msg[K], cw[N];
    for (int i = 0; i < K; ++i) msg[i] = (uint8_t)nextRandom();
    expectStatus(nepsRSEncode_8u(msg, cw, enc, encBuf), nepOk, "encode");
    if (memcmp(cw, msg, K) != 0) {
        fprintf(stderr, "code word does not start with the message\n");
        return 1;
    }

    /* 4. The decoder: 64 bytes; buffers of 354 (Berlekamp-Massey) and 420 (Euclidean) bytes. */
    expectStatus(nepsRSDecodeGetSize_8u(N, K, &decSize), nepOk, "decoder size");
    expectSize(decSize, 64, "decoder");
    NepsRSDecodeContext_8u *dec = allocOrDie(decSize);
    expectStatus(nepsRSDecodeInit_8u(N, K, gf, 1, dec), nepOk, "decoder");
    expectStatus(nepsRSDecodeBMGetBufferSize_8u(dec, &bmBufSize), nepOk, "BM buffer size");
    expectSize(bmBufSize, 354, "BM buffer");
    expectStatus(nepsRSDecodeEEGetBufferSize_8u(dec, &eeBufSize), nepOk, "EE buffer size");
    expectSize(eeBufSize, 420, "EE buffer");
    uint8_t *bmBuf = allocOrDie(bmBufSize);
    uint8_t *eeBuf = allocOrDie(eeBufSize);

    /* 5. Damage and repair: errors at unknown places, erasures at listed ones. */
    static const struct {
        const char *what;
        int errors, erasures;
    } cases[] = {{"16 errors", 16, 0}, {"32 erasures", 0, 32}, {"10 erasures + 11 errors", 11, 10}};
    for (size_t c = 0; c < sizeof cases / sizeof cases[0]; ++c) {
        int32_t pos[N];
        uint8_t damaged[N];
        const int total = cases[c].errors + cases[c].erasures;
        pickPositions(pos, total);
        memcpy(damaged, cw, N);
        for (int i = 0; i < cases[c].errors; ++i) damaged[pos[i]] ^= (uint8_t)(1 + nextRandom() % 255);
        /* An erased byte holds anything, possibly its right value. */
        for (int i = cases[c].errors; i < total; ++i) damaged[pos[i]] = (uint8_t)nextRandom();
        const int32_t *erasures = cases[c].erasures ? pos + cases[c].errors : NULL;
        repair("Berlekamp-Massey", nepsRSDecodeBM_8u, damaged, cw, erasures, cases[c].erasures, dec, bmBuf,
               cases[c].what);
        repair("Euclidean", nepsRSDecodeEE_8u, damaged, cw, erasures, cases[c].erasures, dec, eeBuf, cases[c].what);
    }

    free(eeBuf);
    free(bmBuf);
    free(dec);
    free(encBuf);
    free(enc);
    free(gf);
    if (failures) {
        fprintf(stderr, "%d repairs failed\n", failures);
        return 1;
    }
    printf("all repairs match the original code word\n");
    return 0;
}
