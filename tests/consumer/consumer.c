/* A C program that uses an installed nepdi: field, encoder, both decoders. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <nepdi.h>

int main(void) {
    static const uint8_t fieldPoly[5] = {1, 1, 0, 0, 1}; /* x^4 + x + 1 */
    static const uint8_t message[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    static const uint8_t parity[4] = {3, 3, 12, 12};
    int32_t size, encBuf, bmBuf, eeBuf;
    uint8_t word[15], sent[15];

    /* GF(2^4) needs 72 bytes: 40 for the header plus two tables of 16 bytes. */
    if (nepsGFGetSize_8u(4, &size) != nepOk || size != 72) return 1;
    NepsGFContext_8u *gf = malloc((size_t)size);
    if (nepsGFInit_8u(4, fieldPoly, gf) != nepOk) return 2;
    nepsRSEncodeGetSize_8u(15, 11, &size);
    NepsRSEncodeContext_8u *enc = malloc((size_t)size);
    nepsRSDecodeGetSize_8u(15, 11, &size);
    NepsRSDecodeContext_8u *dec = malloc((size_t)size);
    if (nepsRSEncodeInit_8u(15, 11, gf, 1, enc) != nepOk || nepsRSDecodeInit_8u(15, 11, gf, 1, dec) != nepOk)
        return 3;
    nepsRSEncodeGetBufferSize_8u(enc, &encBuf);
    nepsRSDecodeBMGetBufferSize_8u(dec, &bmBuf);
    nepsRSDecodeEEGetBufferSize_8u(dec, &eeBuf);
    /* One block sized for the sum of the three requests serves all later calls, because they run
       one after another and none needs more than its own share. */
    uint8_t *buf = malloc((size_t)(encBuf + bmBuf + eeBuf));

    if (nepsRSEncode_8u(message, sent, enc, buf) != nepOk || memcmp(sent + 11, parity, 4) != 0) return 4;
    memcpy(word, sent, 15);
    /* Four parity symbols (15 - 11) can correct two errors at unknown places, so this is the full
       load for the decoder. It repairs word in place, which is why word must equal sent again. */
    word[0] ^= 9;
    word[14] ^= 1;
    if (nepsRSDecodeBM_8u(NULL, 0, word, dec, buf) != nepOk || memcmp(word, sent, 15) != 0) return 5;
    /* word is whole again at this point, so the two symbols named in erased are the only damage. */
    word[3] = 0;
    word[4] = 0;
    static const int32_t erased[2] = {3, 4};
    if (nepsRSDecodeEE_8u(erased, 2, word, dec, buf) != nepOk || memcmp(word, sent, 15) != 0) return 6;

    free(buf);
    free(dec);
    free(enc);
    free(gf);
    puts("C consumer ok");
    return 0;
}
