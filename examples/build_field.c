/*
 * Build a field from a polynomial and check the polynomial with the two
 * tests. nepsGFInit_8u runs the same tests itself and refuses a reducible
 * polynomial; here we ask them directly, over GF(2), to show why a
 * polynomial is accepted and which primitive element the field then uses.
 */
#include <stdio.h>
#include <stdlib.h>

#include <nepdi.h>

static void expect(NepStatus got, NepStatus want, const char *what) {
    if (got != want) {
        fprintf(stderr, "%s: status %d, expected %d\n", what, (int)got, (int)want);
        exit(1);
    }
}

/* A polynomial of degree m as a bit pattern (bit i = coefficient of x^i)
 * and what we know about it. */
typedef struct {
    unsigned bits;
    int m;
    int irreducible, primitive, alpha; /* alpha: the primitive element chosen */
} Case;

int main(void) {
    static const Case cases[] = {
        {0x11D, 8, 1, 1, 2}, /* x^8+x^4+x^3+x^2+1: primitive, alpha = x */
        {0x11B, 8, 1, 0, 3}, /* x^8+x^4+x^3+x+1: irreducible, x has order 51 */
        {0x13, 4, 1, 1, 2},  /* x^4+x+1 */
        {0x1F, 4, 1, 0, 3},  /* x^4+x^3+x^2+x+1: x has order 5 */
        {0x101, 8, 0, 0, 0}, /* x^8+1 = (x+1)^8: refused */
    };
    /* GF(2) itself, over which the candidate polynomials are tested. */
    static const uint8_t xPlus1[2] = {1, 1};
    int32_t size;
    expect(nepsGFGetSize_8u(1, &size), nepOk, "GF(2) size");
    NepsGFContext_8u *gf2 = malloc((size_t)size);
    expect(nepsGFInit_8u(1, xPlus1, gf2), nepOk, "GF(2)");
    expect(nepsPolyGFGetSize_8u(8, &size), nepOk, "polynomial size");
    NepsPolyGFContext_8u *f = malloc((size_t)size);
    expect(nepsPolyGFInit_8u(gf2, 8, f), nepOk, "polynomial");
    expect(nepsGFGetSize_8u(8, &size), nepOk, "field size");
    NepsGFContext_8u *gf = malloc((size_t)size); /* big enough for any m */

    for (size_t c = 0; c < sizeof cases / sizeof cases[0]; ++c) {
        const Case *t = &cases[c];
        uint8_t coeffs[9];
        for (int i = 0; i <= t->m; ++i) coeffs[i] = (uint8_t)((t->bits >> i) & 1);

        int32_t irreducible = -1, primitive = -1;
        expect(nepsPolyGFSetCoeffs_8u(coeffs, t->m, f), nepOk, "set coefficients");
        expect(nepsPolyGFIrreducible_8u(f, &irreducible), nepOk, "irreducibility test");
        /* irreducible == 1 tells the primitivity test to skip that part. */
        expect(nepsPolyGFPrimitive_8u(f, irreducible, &primitive), nepOk, "primitivity test");
        printf("0x%03X: irreducible %d, primitive %d", t->bits, (int)irreducible, (int)primitive);
        if (irreducible != t->irreducible || primitive != t->primitive) {
            fprintf(stderr, "\nunexpected test result for 0x%03X\n", t->bits);
            return 1;
        }

        NepStatus st = nepsGFInit_8u(t->m, coeffs, gf);
        if (!t->irreducible) {
            expect(st, nepErrBadArg, "field from a reducible polynomial");
            printf(", refused as a field polynomial\n");
            continue;
        }
        expect(st, nepOk, "field");
        /* Every nonzero element is a power of alpha: the logarithm table
         * inverts the exponent table, and alpha^(q-1) = 1. */
        for (int i = 0; i < gf->q - 1; ++i) {
            if (gf->logTable[gf->expTable[i]] != i) {
                fprintf(stderr, "\nexponent and logarithm tables disagree\n");
                return 1;
            }
        }
        if (gf->primitiveElement != t->alpha || gf->expTable[gf->q - 1] != 1) {
            fprintf(stderr, "\nunexpected primitive element %d\n", gf->primitiveElement);
            return 1;
        }
        printf(", GF(%d) with alpha = %d\n", (int)gf->q, gf->primitiveElement);
    }
    free(gf);
    free(f);
    free(gf2);
    return 0;
}
