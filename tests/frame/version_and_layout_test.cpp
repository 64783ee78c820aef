/*
 * Pins the binary interface in two stages. The static assertions stop the build when a record
 * changes size or a field moves, and the tests then read the version record and the context tags
 * at run time. The offsets hold for a target with 8-byte pointers, and the tag test also relies on
 * little-endian storage. A failure here means that programs built against the old layout would
 * read wrong fields.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "nepdi.h"

// The records are part of the binary interface: callers size and read them.
static_assert(sizeof(NepLibraryVersion) == 48);
// Four 4-byte version numbers fill bytes 0 to 15. The code takes 16 to 19, and padding up to 24
// aligns the first text pointer to 8.
static_assert(offsetof(NepLibraryVersion, cpuCode) == 16);
static_assert(offsetof(NepLibraryVersion, libraryName) == 24);
static_assert(offsetof(NepLibraryVersion, versionText) == 32);
static_assert(offsetof(NepLibraryVersion, buildDate) == 40);

static_assert(sizeof(NepsGFContext_8u) == 40);
static_assert(offsetof(NepsGFContext_8u, m) == 4);
static_assert(offsetof(NepsGFContext_8u, q) == 8);
static_assert(offsetof(NepsGFContext_8u, fieldPoly) == 12);
static_assert(offsetof(NepsGFContext_8u, primitiveElement) == 16);
// primitiveElement at 16 is followed by padding, because the table pointers need 8-byte alignment.
// The two pointers end at 40, the full size of the header.
static_assert(offsetof(NepsGFContext_8u, expTable) == 24);
static_assert(offsetof(NepsGFContext_8u, logTable) == 32);

static_assert(sizeof(NepsPolyGFContext_8u) == 32);
static_assert(offsetof(NepsPolyGFContext_8u, capacity) == 4);
static_assert(offsetof(NepsPolyGFContext_8u, degree) == 8);
static_assert(offsetof(NepsPolyGFContext_8u, field) == 16);
static_assert(offsetof(NepsPolyGFContext_8u, coeffs) == 24);

static_assert(sizeof(NepsRSEncodeContext_8u) == 64);
static_assert(offsetof(NepsRSEncodeContext_8u, codeLen) == 4);
static_assert(offsetof(NepsRSEncodeContext_8u, dataLen) == 8);
static_assert(offsetof(NepsRSEncodeContext_8u, pGF) == 16);
static_assert(offsetof(NepsRSEncodeContext_8u, pGenPoly) == 24);
static_assert(offsetof(NepsRSEncodeContext_8u, genPoly) == 32);

static_assert(sizeof(NepsRSDecodeContext_8u) == 32);
static_assert(offsetof(NepsRSDecodeContext_8u, codeLen) == 4);
static_assert(offsetof(NepsRSDecodeContext_8u, dataLen) == 8);
static_assert(offsetof(NepsRSDecodeContext_8u, pGF) == 16);
static_assert(offsetof(NepsRSDecodeContext_8u, pRootTable) == 24);

// The tags are consecutive values, so the kinds of context differ only in the lowest byte.
static_assert(nepTagGF == 0x434D416E && nepTagPolyGF == 0x434D416F && nepTagRSEncode == 0x434D4170 &&
              nepTagRSDecode == 0x434D4171);

TEST(Version, RecordHoldsTheFileVersionAndTexts) {
    const NepLibraryVersion *v = nepdiGetLibVersion();
    ASSERT_NE(v, nullptr);
    // Repeated calls must hand out the same record, not a fresh copy.
    EXPECT_EQ(v, nepdiGetLibVersion());
    EXPECT_EQ(v->majorVersion, 6);
    EXPECT_EQ(v->minorVersion, 1);
    EXPECT_EQ(v->buildNumber, 137);
    EXPECT_EQ(v->buildRevision, 309);
    // Compared as four raw bytes, since a string comparison would stop at the first zero and miss
    // the second.
    EXPECT_EQ(std::memcmp(v->cpuCode, "m7\0\0", 4), 0);
    EXPECT_STREQ(v->libraryName, "nepdim7-6.1.dll");
    EXPECT_STREQ(v->versionText, "6.1 build 137.36");
    EXPECT_STREQ(v->buildDate, "Sep 29 2009");
    // The four bytes after the code are padding of the record and zero.
    const unsigned char *raw = reinterpret_cast<const unsigned char *>(v);
    for (int i = 20; i < 24; ++i) EXPECT_EQ(raw[i], 0) << i;
}

TEST(Tags, SpellTheirLettersInMemory) {
    const uint32_t tags[] = {nepTagGF, nepTagPolyGF, nepTagRSEncode, nepTagRSDecode};
    const char first[] = {'n', 'o', 'p', 'q'};
    for (int i = 0; i < 4; ++i) {
        unsigned char b[4];
        // Copying the bytes shows the storage order: 0x434D416E is stored low byte first as 6E 41
        // 4D 43, which reads "nAMC".
        std::memcpy(b, &tags[i], 4);
        EXPECT_EQ(b[0], first[i]);
        EXPECT_EQ(b[1], 'A');
        EXPECT_EQ(b[2], 'M');
        EXPECT_EQ(b[3], 'C');
    }
}
