/*
 * Replaces nepMalloc and nepFree with wrappers over malloc and free that enter each call in one
 * shared log, which the alloc_test helpers then read. A test resets the log, makes its calls and
 * then asks for sizes, release order or balance. Nothing locks the log, so calls must not overlap
 * between threads.
 */
#include "counting_allocator.h"

#include <cstdlib>

#include "nepcore.h"

namespace alloc_test {

AllocLog &allocLog() {
    static AllocLog log;
    return log;
}

void resetAllocator(std::set<int> refuse) {
    AllocLog &log = allocLog();
    // Frees what an unbalanced test left behind while the map still knows the addresses.
    for (const auto &entry : log.live) std::free(entry.first);
    log = AllocLog{};
    log.refuse = std::move(refuse);
}

std::vector<int32_t> requestSizes() {
    std::vector<int32_t> sizes;
    for (const Request &r : allocLog().requests) sizes.push_back(r.size);
    return sizes;
}

std::vector<int> releaseOrder() { return allocLog().releases; }

::testing::AssertionResult allocatorBalanced() {
    const AllocLog &log = allocLog();
    if (!log.badReleases.empty())
        return ::testing::AssertionFailure() << log.badReleases.size() << " release(s) of null, unknown or freed blocks";
    if (!log.live.empty()) return ::testing::AssertionFailure() << log.live.size() << " block(s) never released";
    return ::testing::AssertionSuccess();
}

}  // namespace alloc_test

using alloc_test::allocLog;

extern "C" void *nepMalloc(int32_t length) {
    auto &log = allocLog();
    const int number = static_cast<int>(log.requests.size()) + 1;
    void *block = nullptr;
    // A length of zero or less also yields null, yet still uses up a request number.
    if (length > 0 && log.refuse.count(number) == 0) block = std::malloc(static_cast<size_t>(length));
    if (block) log.live[block] = number - 1;
    log.requests.push_back({length, block});
    return block;
}

extern "C" void nepFree(void *pointer) {
    auto &log = allocLog();
    const auto it = log.live.find(pointer);
    if (it == log.live.end()) {
        log.badReleases.push_back(pointer);
        return;
    }
    log.releases.push_back(it->second);
    log.live.erase(it);
    std::free(pointer);
}
