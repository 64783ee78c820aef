/*
 * A shortened code: (204, 188) over GF(256), first root 1. It is the
 * (255, 239) code with the first 51 message bytes fixed at zero and never
 * sent; the library takes n = 204 directly, nothing has to be padded.
 * 16 parity bytes correct any 8 damaged bytes of the 204.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <nepdi.h>

#define N 204
#define K 188

static void expect(NepStatus got, NepStatus want, const char *what) {
    if (got != want) {
        fprintf(stderr, "%s: status %d, expected %d\n", what, (int)got, (int)want);
        exit(1);
    }
}

int main(void) {
    static const uint8_t fieldPoly[9] = {1, 0, 1, 1, 1, 0, 0, 0, 1};
    int32_t size, encBufSize, decBufSize;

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
    expect(nepsRSDecodeEEGetBufferSize_8u(dec, &decBufSize), nepOk, "decoder buffer size");

    uint8_t *encBuf = malloc((size_t)encBufSize);
    uint8_t *decBuf = malloc((size_t)decBufSize);
    uint8_t message[K], sent[N], received[N];
    for (int i = 0; i < K; ++i) message[i] = (uint8_t)(i * i + 3);
    expect(nepsRSEncode_8u(message, sent, enc, encBuf), nepOk, "encode");

    /* A burst of 8 bytes straddling message and parity: the most it repairs. */
    memcpy(received, sent, N);
    for (int i = 184; i < 192; ++i) received[i] = (uint8_t)~received[i];
    expect(nepsRSDecodeEE_8u(NULL, 0, received, dec, decBuf), nepOk, "decode 8 errors");
    if (memcmp(received, sent, N) != 0) {
        fprintf(stderr, "the repaired word differs from the one sent\n");
        return 1;
    }
    printf("(204, 188): 8 damaged bytes repaired by the Euclidean decoder\n");

    /* The decoder may also work in the work buffer itself: put the word at
     * its start and it is repaired there, in natural order. */
    memcpy(decBuf, sent, N);
    decBuf[0] ^= 1;
    decBuf[N - 1] ^= 2;
    expect(nepsRSDecodeBM_8u(NULL, 0, decBuf, dec, decBuf), nepOk, "decode in the buffer");
    if (memcmp(decBuf, sent, N) != 0) {
        fprintf(stderr, "the word repaired in the buffer differs\n");
        return 1;
    }
    printf("first and last byte repaired in place in the work buffer\n");

    free(decBuf);
    free(encBuf);
    free(dec);
    free(enc);
    free(gf);
    return 0;
}
