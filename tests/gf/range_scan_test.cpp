// The element-range scan that guards every byte array entering the codec and
// the polynomial division: it reads eight bytes a step and its tail as an
// overlapping block, so a byte outside the field must be found at every
// position of every length, and only bits above the field's width count.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gf/gf_arith.h"

namespace {

TEST(RangeScan, FindsAnElementOutsideTheFieldAtEveryPositionOfEveryLength) {
    for (int m = 1; m <= 7; ++m) {
        const int32_t q = 1 << m;
        for (int32_t len = 0; len <= 40; ++len) {
            // One spare byte on each side holding a non-element: the scan must
            // not read outside the run it is given.
            std::vector<uint8_t> buf(static_cast<size_t>(len) + 2, 0xFF);
            uint8_t *run = buf.data() + 1;
            for (int32_t i = 0; i < len; ++i) run[i] = static_cast<uint8_t>((i * 37 + 5) % q);
            EXPECT_TRUE(nepdi::allBelowQ(run, len, q)) << "m=" << m << " len=" << len;
            for (int32_t i = 0; i < len; ++i) {
                const uint8_t keep = run[i];
                run[i] = static_cast<uint8_t>(keep | q);
                EXPECT_FALSE(nepdi::allBelowQ(run, len, q)) << "m=" << m << " len=" << len << " at " << i;
                run[i] = 0x80;
                EXPECT_FALSE(nepdi::allBelowQ(run, len, q)) << "m=" << m << " len=" << len << " at " << i;
                run[i] = keep;
            }
        }
    }
}

TEST(RangeScan, EveryByteIsAnElementOfGf256) {
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
    EXPECT_TRUE(nepdi::allBelowQ(all.data(), 256, 256));
}

}  // namespace
