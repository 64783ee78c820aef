/*
 * Protect a block of 223 bytes with 32 parity bytes, the (255, 223)
 * Reed-Solomon code over GF(256) with field polynomial
 * x^8 + x^4 + x^3 + x^2 + 1 and first root 1, then damage 16 bytes of the
 * code word and repair them.
 *
 * Every object lives in memory that we provide: ask the size query, allocate,
 * initialise. Nothing is freed by the library.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <nepdi.h>

#define N 255
#define K 223

/* Stop with a message when a call does not return what we expect. */
static void expect(NepStatus got, NepStatus want, const char *what) {
    if (got != want) {
        fprintf(stderr, "%s: status %d, expected %d\n", what, (int)got, (int)want);
        exit(1);
    }
}

int main(void) {
    /* The field polynomial as m + 1 bytes, lowest power first. */
    static const uint8_t fieldPoly[9] = {1, 0, 1, 1, 1, 0, 0, 0, 1};
    int32_t gfSize, encSize, encBufSize, decSize, decBufSize;

    expect(nepsGFGetSize_8u(8, &gfSize), nepOk, "field size");
    NepsGFContext_8u *gf = malloc((size_t)gfSize);
    expect(nepsGFInit_8u(8, fieldPoly, gf), nepOk, "field");

    expect(nepsRSEncodeGetSize_8u(N, K, &encSize), nepOk, "encoder size");
    NepsRSEncodeContext_8u *enc = malloc((size_t)encSize);
    expect(nepsRSEncodeInit_8u(N, K, gf, 1, enc), nepOk, "encoder");
    expect(nepsRSEncodeGetBufferSize_8u(enc, &encBufSize), nepOk, "encoder buffer size");

    expect(nepsRSDecodeGetSize_8u(N, K, &decSize), nepOk, "decoder size");
    NepsRSDecodeContext_8u *dec = malloc((size_t)decSize);
    /* Same field, n, k and first root as the encoder: the same code. */
    expect(nepsRSDecodeInit_8u(N, K, gf, 1, dec), nepOk, "decoder");
    expect(nepsRSDecodeBMGetBufferSize_8u(dec, &decBufSize), nepOk, "decoder buffer size");
    printf("sizes: field %d, encoder %d + buffer %d, decoder %d + buffer %d bytes\n", (int)gfSize,
           (int)encSize, (int)encBufSize, (int)decSize, (int)decBufSize);

    uint8_t *encBuf = malloc((size_t)encBufSize);
    uint8_t *decBuf = malloc((size_t)decBufSize);
    uint8_t message[K], sent[N], received[N];
    for (int i = 0; i < K; ++i) message[i] = (uint8_t)(31 * i + 7);

    /* The code word is the message unchanged, then 32 parity bytes. */
    expect(nepsRSEncode_8u(message, sent, enc, encBuf), nepOk, "encode");
    if (memcmp(sent, message, K) != 0) {
        fprintf(stderr, "the code word does not start with the message\n");
        return 1;
    }

    /* 16 damaged bytes, parity included: exactly what 32 parity bytes repair. */
    memcpy(received, sent, N);
    for (int i = 0; i < 16; ++i) received[i * 16] ^= (uint8_t)(0x80 | i);
    expect(nepsRSDecodeBM_8u(NULL, 0, received, dec, decBuf), nepOk, "decode 16 errors");
    if (memcmp(received, sent, N) != 0) {
        fprintf(stderr, "the repaired word differs from the one sent\n");
        return 1;
    }
    printf("16 damaged bytes repaired\n");

    /* One more error than the code can handle. The decoder never calls such a
     * word good unless it has turned it into some valid code word; usually it
     * reports it and leaves the bytes alone. */
    memcpy(received, sent, N);
    for (int i = 0; i < 17; ++i) received[i * 13 + 5] ^= (uint8_t)(i * 29 + 1);
    uint8_t before[N];
    memcpy(before, received, N);
    NepStatus st = nepsRSDecodeBM_8u(NULL, 0, received, dec, decBuf);
    if (st == nepErrUncorrectable) {
        if (memcmp(received, before, N) != 0) {
            fprintf(stderr, "an uncorrectable word was changed\n");
            return 1;
        }
        printf("17 damaged bytes: reported uncorrectable, word left as received\n");
    } else {
        /* nepOk: then it is a code word, so encoding its message part gives
         * it back. Beyond the bound it need not be the word that was sent. */
        uint8_t again[N];
        expect(st, nepOk, "decode 17 errors");
        expect(nepsRSEncode_8u(received, again, enc, encBuf), nepOk, "re-encode");
        if (memcmp(again, received, N) != 0) {
            fprintf(stderr, "nepOk for a word that is not a code word\n");
            return 1;
        }
        printf("17 damaged bytes: turned into a code word, %s the one sent\n",
               memcmp(received, sent, N) == 0 ? "luckily" : "not");
    }

    free(decBuf);
    free(encBuf);
    free(dec);
    free(enc);
    free(gf);
    return 0;
}
