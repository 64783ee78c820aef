// A replacement for the core library's allocator, linked into this test
// program so that it takes libnepcore's place: it records every request and
// release in order, refuses the requests it is told to, and catches blocks
// released twice, never released, or never handed out.
#ifndef NEPDI_TEST_COUNTING_ALLOCATOR_H
#define NEPDI_TEST_COUNTING_ALLOCATOR_H

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace alloc_test {

struct Request {
    int32_t size;
    void *block;  // null when refused
};

struct AllocLog {
    std::vector<Request> requests;
    std::vector<int> releases;        // request index of each release, in order
    std::set<int> refuse;             // 1-based request numbers to refuse
    std::map<void *, int> live;       // block -> request index
    std::vector<void *> badReleases;  // null, unknown or already released
};

AllocLog &allocLog();

// Starts a fresh log; the given request numbers (1-based) will be refused.
void resetAllocator(std::set<int> refuse = {});

// Request sizes in order.
std::vector<int32_t> requestSizes();

// Indices (0-based, into requests) of the released blocks, in release order.
std::vector<int> releaseOrder();

// Every block handed out was released exactly once, nothing else was.
::testing::AssertionResult allocatorBalanced();

// Resets the log before each test and insists on balance after it.
class AllocTest : public ::testing::Test {
protected:
    void SetUp() override { resetAllocator(); }
    void TearDown() override { EXPECT_TRUE(allocatorBalanced()); }
};

}  // namespace alloc_test

#endif
