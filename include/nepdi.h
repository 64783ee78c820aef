/*
 * nepdi: data-integrity primitives over GF(2^m), 1 <= m <= 8.
 *
 * Element arithmetic in a field defined by its polynomial, polynomials over
 * such a field, irreducibility and primitivity tests, and Reed-Solomon codes
 * with a systematic encoder and two decoders (Berlekamp-Massey, Euclidean).
 *
 * Memory: the library allocates nothing for its callers. Every object (field,
 * polynomial, encoder, decoder) lives in caller memory of the size that the
 * matching size query reports, with any alignment. Objects point into
 * themselves and to the field they were built on: never move or byte-copy an
 * initialised object, and keep a field alive and unchanged while anything
 * built on it is in use. There are no release functions.
 *
 * Checks: every function checks its arguments in one order (null pointers,
 * tags, ranges, value conditions, failures found while working), returns the
 * first failure, and writes nothing on failure, except where a function says
 * otherwise.
 *
 * Threads: no locks, no global mutable state. Any number of calls may read
 * one object at once; a call that writes an object must not overlap any other
 * use of it.
 *
 * Reference: the manual pages nepdi(3) (overview) and nepdi_field(3),
 * nepdi_element(3), nepdi_poly_object(3), nepdi_poly_arith(3),
 * nepdi_poly_tests(3), nepdi_rs_encode(3), nepdi_rs_decode(3).
 */
#ifndef NEPDI_H
#define NEPDI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(NEPDI_BUILDING_LIBRARY)
#define NEPDI_API __attribute__((visibility("default")))
#else
#define NEPDI_API
#endif

/* ------------------------------------------------------------------ */
/* Status codes                                                        */
/* ------------------------------------------------------------------ */

/** Result of every function but nepdiGetLibVersion: 0 is success, errors are negative. */
typedef int32_t NepStatus;

enum {
    nepOk = 0,                  /**< success */
    nepErrNoMemory = -4,        /**< nepMalloc returned no work memory */
    nepErrBadArg = -5,          /**< an argument has the wrong form */
    nepErrUncorrectable = -6,   /**< the received word cannot be corrected */
    nepErrRange = -7,           /**< a number lies outside its range */
    nepErrNullPtr = -8,         /**< a required pointer is null */
    nepErrDivByZero = -10,      /**< division by zero */
    nepErrCapacity = -11,       /**< a result does not fit its destination */
    nepErrWrongContext = -17,   /**< a context does not carry the expected tag */
    nepErrShift = -32           /**< a negative shift count */
};

/* Context tags: the first 32-bit word of every context. */
enum {
    nepTagGF = 0x434D416E,
    nepTagPolyGF = 0x434D416F,
    nepTagRSEncode = 0x434D4170,
    nepTagRSDecode = 0x434D4171
};

/* ------------------------------------------------------------------ */
/* Records                                                             */
/* ------------------------------------------------------------------ */

/** Static, read-only version record (see nepdiGetLibVersion). */
typedef struct NepLibraryVersion {
    int32_t majorVersion;      /**< 6 */
    int32_t minorVersion;      /**< 1 */
    int32_t buildNumber;       /**< 137 */
    int32_t buildRevision;     /**< 309 */
    char cpuCode[4];           /**< "m7" and two zero bytes */
    const char *libraryName;   /**< "nepdim7-6.1.dll" (offset 24) */
    const char *versionText;   /**< "6.1 build 137.36" (offset 32) */
    const char *buildDate;     /**< "Sep 29 2009" (offset 40) */
} NepLibraryVersion;

/**
 * Field GF(2^m). Size: 2^(m+1) + 40 bytes (nepsGFGetSize_8u): this 40-byte
 * header, then the exponent table (q bytes, entry i = alpha^i, entry q-1 = 1)
 * and the logarithm table (q bytes, entry 0 = 255, entry 1 = 0).
 */
typedef struct NepsGFContext_8u {
    uint32_t tag;               /**< nepTagGF */
    int32_t m;                  /**< 1 ... 8 */
    int32_t q;                  /**< 2^m */
    uint32_t fieldPoly;         /**< bit i = coefficient of x^i, bit m set */
    uint8_t primitiveElement;   /**< alpha */
    uint8_t reserved[7];        /**< alignment, never written */
    const uint8_t *expTable;    /**< offset 40 of this context */
    const uint8_t *logTable;    /**< offset 40 + q of this context */
} NepsGFContext_8u;

/**
 * Polynomial over a field. Size: maxDegree + 33 bytes (nepsPolyGFGetSize_8u):
 * this 32-byte header, then capacity coefficient slots, lowest power first.
 * The zero polynomial is degree 0 with slot 0 equal to 0.
 */
typedef struct NepsPolyGFContext_8u {
    uint32_t tag;                   /**< nepTagPolyGF */
    int32_t capacity;               /**< number of slots, maxDegree + 1 */
    int32_t degree;                 /**< stored degree, 0 ... capacity - 1 */
    uint32_t reserved;              /**< alignment, never written or read */
    const NepsGFContext_8u *field;  /**< field of the coefficients */
    uint8_t *coeffs;                /**< slot 0 (offset 32 when built by Init) */
} NepsPolyGFContext_8u;

/**
 * Reed-Solomon encoder. Size: n - k + 65 bytes (nepsRSEncodeGetSize_8u): this
 * 64-byte header (the generator polynomial's header at offset 32), then the
 * n - k + 1 generator coefficients, constant term first.
 */
typedef struct NepsRSEncodeContext_8u {
    uint32_t tag;                       /**< nepTagRSEncode */
    int32_t codeLen;                    /**< n */
    int32_t dataLen;                    /**< k */
    uint32_t reserved;                  /**< never written */
    const NepsGFContext_8u *pGF;        /**< the field (not owned) */
    NepsPolyGFContext_8u *pGenPoly;     /**< &genPoly */
    NepsPolyGFContext_8u genPoly;       /**< g(x), monic, degree n - k */
} NepsRSEncodeContext_8u;

/**
 * Reed-Solomon decoder. Size: n - k + 32 bytes (nepsRSDecodeGetSize_8u): this
 * 32-byte header, then the root table roots[i] = r * alpha^i, i < n - k.
 */
typedef struct NepsRSDecodeContext_8u {
    uint32_t tag;                   /**< nepTagRSDecode */
    int32_t codeLen;                /**< n */
    int32_t dataLen;                /**< k */
    uint32_t reserved;              /**< never written */
    const NepsGFContext_8u *pGF;    /**< the field (not owned) */
    uint8_t *pRootTable;            /**< offset 32 of this context */
} NepsRSDecodeContext_8u;

/* ------------------------------------------------------------------ */
/* Version                                                             */
/* ------------------------------------------------------------------ */

/** The library's constant version record (6.1.137.309, "m7"). Never null,
 *  the same pointer on every call; do not write or free it. */
NEPDI_API const NepLibraryVersion *nepdiGetLibVersion(void);

/* ------------------------------------------------------------------ */
/* Field                                                               */
/* ------------------------------------------------------------------ */

/** Size in bytes of a field context for GF(2^m): 2^(m+1) + 40.
 *  nepErrNullPtr (pSize null, tested first), nepErrRange (m outside 1 ... 8). */
NEPDI_API NepStatus nepsGFGetSize_8u(int32_t m, int32_t *pSize);

/** Builds GF(2^m) from the m + 1 bytes of its field polynomial, lowest power
 *  first (leading byte 1, the others 0 or 1). alpha is 2 (the class of x) for a
 *  primitive polynomial, else the smallest generator.
 *  nepErrNullPtr; nepErrRange (m outside 1 ... 8); nepErrBadArg (leading byte
 *  not 1, a byte above 1, or the polynomial is reducible); nepErrNoMemory
 *  (the polynomial tests got no work memory). The context is untouched on failure. */
NEPDI_API NepStatus nepsGFInit_8u(int32_t m, const uint8_t *pFieldPoly, NepsGFContext_8u *pGF);

/* ------------------------------------------------------------------ */
/* Element arithmetic. Checks: pR or pGF null -> nepErrNullPtr; wrong tag ->  */
/* nepErrWrongContext; an operand >= q -> nepErrRange; then the conditions    */
/* given. *pR is written only on success.                                     */
/* ------------------------------------------------------------------ */

/** *pR = a + b (XOR). nepsGFSub_8u is the same function. */
NEPDI_API NepStatus nepsGFAdd_8u(uint8_t a, uint8_t b, uint8_t *pR, const NepsGFContext_8u *pGF);
/** *pR = a - b, identical to nepsGFAdd_8u. */
NEPDI_API NepStatus nepsGFSub_8u(uint8_t a, uint8_t b, uint8_t *pR, const NepsGFContext_8u *pGF);
/** *pR = -a = a. */
NEPDI_API NepStatus nepsGFNeg_8u(uint8_t a, uint8_t *pR, const NepsGFContext_8u *pGF);
/** *pR = a * b. */
NEPDI_API NepStatus nepsGFMul_8u(uint8_t a, uint8_t b, uint8_t *pR, const NepsGFContext_8u *pGF);
/** *pR = a / b. nepErrDivByZero when b = 0 (after the range checks). */
NEPDI_API NepStatus nepsGFDiv_8u(uint8_t a, uint8_t b, uint8_t *pR, const NepsGFContext_8u *pGF);
/** *pR = 1 / a. nepErrDivByZero when a = 0. */
NEPDI_API NepStatus nepsGFInv_8u(uint8_t a, uint8_t *pR, const NepsGFContext_8u *pGF);
/** *pR = a^n for any n, negative included; 0^n = 0 for every n. */
NEPDI_API NepStatus nepsGFPow_8u(uint8_t a, int32_t n, uint8_t *pR, const NepsGFContext_8u *pGF);
/** *pR = alpha^n, 0 <= n <= q - 1 (n >= q: nepErrRange). */
NEPDI_API NepStatus nepsGFExpAlpha_8u(uint8_t n, uint8_t *pR, const NepsGFContext_8u *pGF);
/** *pR = log_alpha a. nepErrBadArg when a = 0. */
NEPDI_API NepStatus nepsGFLogAlpha_8u(uint8_t a, uint8_t *pR, const NepsGFContext_8u *pGF);

/* ------------------------------------------------------------------ */
/* Polynomial object                                                   */
/* ------------------------------------------------------------------ */

/** Size of a polynomial object: maxDegree + 33.
 *  nepErrNullPtr (first); nepErrBadArg (maxDegree < 0 or > 2147483614). */
NEPDI_API NepStatus nepsPolyGFGetSize_8u(int32_t maxDegree, int32_t *pSize);
/** Lays out the zero polynomial with maxDegree + 1 slots over pGF.
 *  nepErrNullPtr; nepErrBadArg (maxDegree < 0 or > 2147483614, tested before
 *  the tag); nepErrWrongContext. */
NEPDI_API NepStatus nepsPolyGFInit_8u(const NepsGFContext_8u *pGF, int32_t maxDegree, NepsPolyGFContext_8u *pPoly);
/** Copies pCoeffs[0 ... degree] into the slots; the stored degree becomes
 *  degree exactly (not normalised). pCoeffs may be the object's own slots.
 *  nepErrNullPtr; nepErrWrongContext; nepErrBadArg (degree < 0 or >= capacity). */
NEPDI_API NepStatus nepsPolyGFSetCoeffs_8u(const uint8_t *pCoeffs, int32_t degree, NepsPolyGFContext_8u *pPoly);
/** Sets the stored degree (not normalised); raising it zero-fills new slots.
 *  nepErrNullPtr; nepErrWrongContext; nepErrBadArg (degree < 0 or >= capacity). */
NEPDI_API NepStatus nepsPolyGFSetDegree_8u(int32_t degree, NepsPolyGFContext_8u *pPoly);
/** Reports the slot address, stored degree and field; each output pointer may
 *  be null. Only pPoly is required. nepErrNullPtr; nepErrWrongContext. */
NEPDI_API NepStatus nepsPolyGFGetRef_8u(uint8_t **ppCoeffs, int32_t *pDegree, const NepsGFContext_8u **ppGF,
                                        const NepsPolyGFContext_8u *pPoly);
/** Normalised copy; the destination takes the source's field. pSrc may be
 *  pDst. nepErrNullPtr; nepErrWrongContext; nepErrCapacity. */
NEPDI_API NepStatus nepsPolyGFCopy_8u(const NepsPolyGFContext_8u *pSrc, NepsPolyGFContext_8u *pDst);

/* ------------------------------------------------------------------ */
/* Polynomial arithmetic. Results are normalised. Capacity checks use the  */
/* operands' stored degrees.                                             */
/* ------------------------------------------------------------------ */

/** R = A + B. R may be A, B or both. nepErrNullPtr; nepErrWrongContext;
 *  nepErrCapacity (larger stored degree >= R's capacity). */
NEPDI_API NepStatus nepsPolyGFAdd_8u(const NepsPolyGFContext_8u *pA, const NepsPolyGFContext_8u *pB,
                                     NepsPolyGFContext_8u *pR);
/** R = A - B, identical to nepsPolyGFAdd_8u. */
NEPDI_API NepStatus nepsPolyGFSub_8u(const NepsPolyGFContext_8u *pA, const NepsPolyGFContext_8u *pB,
                                     NepsPolyGFContext_8u *pR);
/** Dst = Src * x^nShift. Dst may be Src. nepErrNullPtr; nepErrWrongContext;
 *  nepErrShift (nShift < 0); nepErrCapacity. */
NEPDI_API NepStatus nepsPolyGFShlC_8u(const NepsPolyGFContext_8u *pSrc, int32_t nShift, NepsPolyGFContext_8u *pDst);
/** Dst = Src / x^nShift, remainder dropped. Dst may be Src. nepErrNullPtr;
 *  nepErrWrongContext; nepErrShift; nepErrCapacity. */
NEPDI_API NepStatus nepsPolyGFShrC_8u(const NepsPolyGFContext_8u *pSrc, int32_t nShift, NepsPolyGFContext_8u *pDst);
/** Dst = formal derivative of Src. Dst may be Src. nepErrNullPtr;
 *  nepErrWrongContext; nepErrCapacity (Src's stored degree > Dst's capacity). */
NEPDI_API NepStatus nepsPolyGFDerive_8u(const NepsPolyGFContext_8u *pSrc, NepsPolyGFContext_8u *pDst);
/** *pVal = P(e) in P's field. nepErrNullPtr; nepErrWrongContext; nepErrRange
 *  (e >= q, or a coefficient >= q). */
NEPDI_API NepStatus nepsPolyGFValue_8u(const NepsPolyGFContext_8u *pPoly, uint8_t e, uint8_t *pVal);
/** R = A * B in A's field. R may be A, B or both. nepErrNullPtr;
 *  nepErrWrongContext; nepErrRange (a coefficient of A or B >= q);
 *  nepErrCapacity (dA + dB >= R's capacity). */
NEPDI_API NepStatus nepsPolyGFMul_8u(const NepsPolyGFContext_8u *pA, const NepsPolyGFContext_8u *pB,
                                     NepsPolyGFContext_8u *pR);
/** A = Q * B + R in A's field, B taken at its normalised degree. Q and R must
 *  be distinct from each other and from A and B. nepErrNullPtr;
 *  nepErrWrongContext; nepErrRange (a coefficient >= q); nepErrCapacity;
 *  nepErrDivByZero (B is the zero polynomial). */
NEPDI_API NepStatus nepsPolyGFDiv_8u(const NepsPolyGFContext_8u *pA, const NepsPolyGFContext_8u *pB,
                                     NepsPolyGFContext_8u *pQ, NepsPolyGFContext_8u *pR);
/** R = A mod B (the zero polynomial for a constant B, zero included).
 *  nepErrNullPtr; nepErrWrongContext; nepErrRange; nepErrCapacity. */
NEPDI_API NepStatus nepsPolyGFMod_8u(const NepsPolyGFContext_8u *pA, const NepsPolyGFContext_8u *pB,
                                     NepsPolyGFContext_8u *pR);
/** R = a greatest common divisor of A and B (not made monic). R may be A or
 *  B. nepErrNullPtr; nepErrWrongContext; nepErrRange; nepErrCapacity (also
 *  for operands of normalised degree above 255). */
NEPDI_API NepStatus nepsPolyGFGCD_8u(const NepsPolyGFContext_8u *pA, const NepsPolyGFContext_8u *pB,
                                     NepsPolyGFContext_8u *pR);
/** Lists the distinct nonzero roots in ascending byte order; pRoots needs
 *  min(degree, q - 1) bytes. nepErrNullPtr; nepErrWrongContext; nepErrRange. */
NEPDI_API NepStatus nepsPolyGFRoots_8u(const NepsPolyGFContext_8u *pPoly, uint8_t *pRoots, int32_t *pNumRoots);

/* ------------------------------------------------------------------ */
/* Polynomial tests (work memory from nepMalloc / nepFree)             */
/* ------------------------------------------------------------------ */

/** *pIsIrreducible = 1 when the polynomial is irreducible over its field,
 *  else 0. nepErrNullPtr; nepErrWrongContext; nepErrRange (a coefficient >=
 *  q); nepErrNoMemory. */
NEPDI_API NepStatus nepsPolyGFIrreducible_8u(const NepsPolyGFContext_8u *pPoly, int32_t *pIsIrreducible);
/** *pIsPrimitive = 1 when the binary polynomial is primitive. isIrreducible =
 *  1 declares it irreducible. nepErrNullPtr; nepErrWrongContext; nepErrRange
 *  (a coefficient other than 0 and 1, or a degree above 32); nepErrNoMemory
 *  (the output may then already hold 1). */
NEPDI_API NepStatus nepsPolyGFPrimitive_8u(const NepsPolyGFContext_8u *pPoly, int32_t isIrreducible,
                                           int32_t *pIsPrimitive);

/* ------------------------------------------------------------------ */
/* Reed-Solomon encoder                                                */
/* ------------------------------------------------------------------ */

/** Encoder context size: n - k + 65. nepErrNullPtr (first); nepErrRange. */
NEPDI_API NepStatus nepsRSEncodeGetSize_8u(int32_t codeLen, int32_t dataLen, int32_t *pSize);
/** Builds the (n, k) code with roots root * alpha^i, i < n - k.
 *  nepErrNullPtr; nepErrWrongContext; nepErrRange (n < 2, n >= q, k <= 0,
 *  k >= n); nepErrBadArg (root >= q or 0). */
NEPDI_API NepStatus nepsRSEncodeInit_8u(int32_t codeLen, int32_t dataLen, const NepsGFContext_8u *pGF, uint8_t root,
                                        NepsRSEncodeContext_8u *pRS);
/** Encoder work buffer size: 2n - k. nepErrNullPtr; nepErrWrongContext. */
NEPDI_API NepStatus nepsRSEncodeGetBufferSize_8u(const NepsRSEncodeContext_8u *pRS, int32_t *pSize);
/** Writes the n-byte systematic code word: the k message bytes, then n - k
 *  parity bytes. pMsg and pCodeWord may overlap in any way; either may equal
 *  pBuffer. nepErrNullPtr; nepErrWrongContext; nepErrRange (a message byte >= q). */
NEPDI_API NepStatus nepsRSEncode_8u(const uint8_t *pMsg, uint8_t *pCodeWord, const NepsRSEncodeContext_8u *pRS,
                                    uint8_t *pBuffer);

/* ------------------------------------------------------------------ */
/* Reed-Solomon decoders                                               */
/* ------------------------------------------------------------------ */

/** Decoder context size: n - k + 32. nepErrNullPtr (first); nepErrRange. */
NEPDI_API NepStatus nepsRSDecodeGetSize_8u(int32_t codeLen, int32_t dataLen, int32_t *pSize);
/** Builds the decoder of the (n, k) code with first root root.
 *  nepErrNullPtr; nepErrWrongContext; nepErrRange; nepErrBadArg (root). */
NEPDI_API NepStatus nepsRSDecodeInit_8u(int32_t codeLen, int32_t dataLen, const NepsGFContext_8u *pGF, uint8_t root,
                                        NepsRSDecodeContext_8u *pRS);
/** Berlekamp-Massey work buffer size: 4n - 3k + 3. nepErrNullPtr; nepErrWrongContext. */
NEPDI_API NepStatus nepsRSDecodeBMGetBufferSize_8u(const NepsRSDecodeContext_8u *pRS, int32_t *pSize);
/** Euclidean work buffer size: 6n - 5k + 5. nepErrNullPtr; nepErrWrongContext. */
NEPDI_API NepStatus nepsRSDecodeEEGetBufferSize_8u(const NepsRSDecodeContext_8u *pRS, int32_t *pSize);
/** Corrects the n-byte word in place (Berlekamp-Massey). pErasures may be null
 *  (no erasures). pCodeWord may equal pBuffer. nepOk only when the stored word
 *  is a code word. nepErrNullPtr; nepErrWrongContext; nepErrBadArg (erasure
 *  list); nepErrRange (a byte >= q); nepErrUncorrectable (word unchanged). */
NEPDI_API NepStatus nepsRSDecodeBM_8u(const int32_t *pErasures, int32_t numErasures, uint8_t *pCodeWord,
                                      const NepsRSDecodeContext_8u *pRS, uint8_t *pBuffer);
/** As nepsRSDecodeBM_8u, by the Euclidean algorithm, with its own buffer size. */
NEPDI_API NepStatus nepsRSDecodeEE_8u(const int32_t *pErasures, int32_t numErasures, uint8_t *pCodeWord,
                                      const NepsRSDecodeContext_8u *pRS, uint8_t *pBuffer);

#ifdef __cplusplus
}
#endif

#endif /* NEPDI_H */
