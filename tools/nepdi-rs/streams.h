// Byte sources and sinks for the commands: files, standard input and output,
// and memory (for the demonstration and for tests). Failures throw ToolError.
#ifndef NEPDI_RS_STREAMS_H
#define NEPDI_RS_STREAMS_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace nepdirs {

class Input {
public:
    virtual ~Input() = default;
    // Reads up to len bytes; fewer only at the end of the input.
    virtual size_t read(uint8_t *p, size_t len) = 0;
    // Regular files and memory: the size is known and any part can be read.
    virtual bool seekable() const { return false; }
    virtual uint64_t size() const { return 0; }
    virtual size_t readAt(uint64_t off, uint8_t *p, size_t len);
    virtual void seek(uint64_t off);
    // Size known in advance (regular files and memory), for the header.
    virtual bool sizeKnown() const { return seekable(); }
};

class Output {
public:
    virtual ~Output() = default;
    virtual void write(const uint8_t *p, size_t len) = 0;
    virtual bool seekable() const { return false; }
    virtual void writeAt(uint64_t off, const uint8_t *p, size_t len);
    // Makes the output final (a named file appears under its name only now);
    // an output destroyed without commit leaves nothing behind where it can.
    virtual void commit() {}
};

// "-" is standard input.
std::unique_ptr<Input> openInput(const std::string &path);
// "-" is standard output. A named regular file is written under a temporary
// name in the same directory and renamed on commit.
std::unique_ptr<Output> openOutput(const std::string &path);
// The rest of a non-seekable input (after `prefix`, already read) copied to an
// anonymous temporary file, which can then be read at any offset.
std::unique_ptr<Input> spoolInput(std::span<const uint8_t> prefix, Input &rest);

class MemoryInput : public Input {
public:
    // A seekable memory input, or (streamed = true) one that behaves like a pipe.
    explicit MemoryInput(std::span<const uint8_t> data, bool streamed = false) : data_(data), streamed_(streamed) {}
    size_t read(uint8_t *p, size_t len) override;
    bool seekable() const override { return !streamed_; }
    uint64_t size() const override { return data_.size(); }
    size_t readAt(uint64_t off, uint8_t *p, size_t len) override;
    void seek(uint64_t off) override { pos_ = off < data_.size() ? off : data_.size(); }

private:
    std::span<const uint8_t> data_;
    bool streamed_;
    size_t pos_ = 0;
};

class MemoryOutput : public Output {
public:
    explicit MemoryOutput(bool streamed = false) : streamed_(streamed) {}
    void write(const uint8_t *p, size_t len) override { bytes.insert(bytes.end(), p, p + len); }
    bool seekable() const override { return !streamed_; }
    void writeAt(uint64_t off, const uint8_t *p, size_t len) override;
    std::vector<uint8_t> bytes;

private:
    bool streamed_;
};

}  // namespace nepdirs

#endif
