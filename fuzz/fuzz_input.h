// Turns the fuzzer's bytes into the values a target needs. Reads run front to
// back; once the bytes are used up every read yields 0, so a short input is
// still a complete, deterministic call sequence.
#ifndef NEPDI_FUZZ_INPUT_H
#define NEPDI_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// A broken property ends the run at once, with the place and the reason; the
// fuzzer (or the replay driver) reports the input that did it.
#define FUZZ_CHECK(cond, ...)                                                   \
    do {                                                                        \
        if (!(cond)) {                                                          \
            std::fprintf(stderr, "%s:%d: check failed: %s: ", __FILE__, __LINE__, #cond); \
            std::fprintf(stderr, __VA_ARGS__);                                  \
            std::fputc('\n', stderr);                                           \
            std::abort();                                                       \
        }                                                                       \
    } while (0)

namespace fuzz {

class Input {
public:
    Input(const uint8_t *data, size_t size) : data_(data), size_(size) {}

    bool empty() const { return pos_ >= size_; }

    uint8_t u8() { return pos_ < size_ ? data_[pos_++] : 0; }

    uint16_t u16() {
        const uint16_t lo = u8();
        return static_cast<uint16_t>(lo | (u8() << 8));
    }

    uint32_t u32() {
        const uint32_t lo = u16();
        return lo | (static_cast<uint32_t>(u16()) << 16);
    }

    int32_t i32() { return static_cast<int32_t>(u32()); }

    // A value in lo ... hi (inclusive), from one byte when the span allows.
    int32_t range(int32_t lo, int32_t hi) {
        const uint32_t span = static_cast<uint32_t>(hi - lo) + 1u;
        const uint32_t raw = span <= 256u ? u8() : u32();
        return lo + static_cast<int32_t>(raw % span);
    }

    // Mostly a value in lo ... hi; with a marker byte of 0xF0 or more, any
    // 32-bit value, so that negative and huge arguments come up too.
    int32_t mostlyIn(int32_t lo, int32_t hi) {
        if (u8() >= 0xF0) return i32();
        return range(lo, hi);
    }

    // A byte that is mostly an element of a field with q elements and
    // sometimes any byte at all (q or more included).
    uint8_t element(int32_t q) {
        const uint8_t b = u8();
        if (b >= 0xF8) return u8();
        return static_cast<uint8_t>(b % q);
    }

    // A byte that is mostly 0 or 1.
    uint8_t bit() {
        const uint8_t b = u8();
        return b >= 0xF0 ? b : static_cast<uint8_t>(b & 1u);
    }

private:
    const uint8_t *data_;
    size_t size_;
    size_t pos_ = 0;
};

}  // namespace fuzz

#endif
