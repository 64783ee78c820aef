/*
 * Implements the byte streams on top of POSIX file descriptors and of memory. openInput and
 * openOutput choose the descriptor and decide whether the stream object owns it; the stream
 * classes then hide interrupted and partial system calls, so callers see either full transfers,
 * the end of the input or a ToolError. A named regular output is built in a temporary file that
 * commit renames into place, and the destructor removes it if commit did not get that far.
 * spoolInput makes a non-seekable input readable at any offset by copying it to a temporary file.
 */
#include "streams.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "status.h"

namespace nepdirs {

// Defaults for streams that cannot seek; callers are expected to ask seekable() first.
size_t Input::readAt(uint64_t, uint8_t *, size_t) { throw ToolError(kExitIO, "internal: input is not seekable"); }
void Input::seek(uint64_t) { throw ToolError(kExitIO, "internal: input is not seekable"); }
void Output::writeAt(uint64_t, const uint8_t *, size_t) {
    throw ToolError(kExitIO, "internal: output is not seekable");
}

namespace {

// Reads errno, so it has to run before another call can change it.
std::string sysError(const std::string &what, const std::string &path) {
    return what + " " + (path == "-" ? std::string("standard stream") : path) + ": " + std::strerror(errno);
}

class FdInput : public Input {
public:
    FdInput(int fd, std::string name, bool owned) : fd_(fd), name_(std::move(name)), owned_(owned) {
        struct stat st;
        if (fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
            regular_ = true;
            size_ = static_cast<uint64_t>(st.st_size);
            off_t here = lseek(fd_, 0, SEEK_CUR);
            base_ = here > 0 ? static_cast<uint64_t>(here) : 0;  // "-" may be a file already partly read
            // Sizes and offsets count from where the descriptor stood at the start. For a
            // 1000-byte file already read up to 300, size_ is 700 and readAt(0) reads file offset
            // 300.
            size_ = size_ > base_ ? size_ - base_ : 0;
        }
    }
    ~FdInput() override {
        if (owned_) close(fd_);
    }
    size_t read(uint8_t *p, size_t len) override {
        size_t got = 0;
        // A pipe may deliver less than requested at a time. The loop goes on until len bytes or
        // the end, because callers such as runEncode take a short result as the end of the input.
        while (got < len) {
            ssize_t r = ::read(fd_, p + got, len - got);
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) throw ToolError(kExitIO, sysError("cannot read", name_));
            if (r == 0) break;
            got += static_cast<size_t>(r);
        }
        return got;
    }
    bool seekable() const override { return regular_; }
    uint64_t size() const override { return size_; }
    size_t readAt(uint64_t off, uint8_t *p, size_t len) override {
        size_t got = 0;
        while (got < len) {
            // pread leaves the file position alone, so readAt does not disturb a sequence of read
            // calls.
            ssize_t r = pread(fd_, p + got, len - got, static_cast<off_t>(base_ + off + got));
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) throw ToolError(kExitIO, sysError("cannot read", name_));
            if (r == 0) break;
            got += static_cast<size_t>(r);
        }
        return got;
    }
    void seek(uint64_t off) override {
        if (lseek(fd_, static_cast<off_t>(base_ + off), SEEK_SET) < 0)
            throw ToolError(kExitIO, sysError("cannot seek in", name_));
    }

private:
    int fd_;
    std::string name_;
    bool owned_;
    bool regular_ = false;
    uint64_t size_ = 0, base_ = 0;
};

// write may accept only part of the data, so the rest is offered again until nothing is left.
void writeAll(int fd, const uint8_t *p, size_t len, const std::string &name) {
    while (len > 0) {
        ssize_t r = ::write(fd, p, len);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) throw ToolError(kExitIO, sysError("cannot write", name));
        p += r;
        len -= static_cast<size_t>(r);
    }
}

class FdOutput : public Output {
public:
    FdOutput(int fd, std::string name, std::string tempPath, bool owned)
        : fd_(fd), name_(std::move(name)), temp_(std::move(tempPath)), owned_(owned) {
        struct stat st;
        regular_ = fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
    }
    ~FdOutput() override {
        if (owned_ && fd_ >= 0) close(fd_);
        // temp_ is still set only if commit did not complete, so an abandoned output leaves no
        // partial file.
        if (!temp_.empty()) unlink(temp_.c_str());
    }
    void write(const uint8_t *p, size_t len) override {
        writeAll(fd_, p, len, name_);
    }
    // Only a file this tool created is patched in place; a file given as
    // standard output may have been opened for appending.
    bool seekable() const override { return regular_ && !temp_.empty(); }
    void writeAt(uint64_t off, const uint8_t *p, size_t len) override {
        while (len > 0) {
            // pwrite takes an absolute offset and does not move the position used by write.
            ssize_t r = pwrite(fd_, p, len, static_cast<off_t>(off));
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) throw ToolError(kExitIO, sysError("cannot write", name_));
            p += r;
            off += static_cast<uint64_t>(r);
            len -= static_cast<size_t>(r);
        }
    }
    void commit() override {
        if (temp_.empty()) return;
        // The umask can be read only by setting it, so it is put back at once. mkstemp creates a
        // file that only its owner can access; with a umask of 022 the fchmod below makes it 0644,
        // like an ordinary new file.
        mode_t mask = umask(0);
        umask(mask);
        // close is checked because some file systems report a failed write only at that point, and
        // the rename must not publish such a file.
        if (fchmod(fd_, 0666 & ~mask) != 0 || close(fd_) != 0) {
            fd_ = -1;
            throw ToolError(kExitIO, sysError("cannot finish", name_));
        }
        fd_ = -1;
        if (rename(temp_.c_str(), name_.c_str()) != 0) throw ToolError(kExitIO, sysError("cannot create", name_));
        // Tells the destructor that there is no temporary file left to remove, and makes a second
        // commit do nothing.
        temp_.clear();
    }

private:
    int fd_;
    std::string name_, temp_;
    bool owned_;
    bool regular_ = false;
};

}  // namespace

std::unique_ptr<Input> openInput(const std::string &path) {
    if (path == "-") return std::make_unique<FdInput>(0, "-", false);
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw ToolError(kExitIO, sysError("cannot open", path));
    struct stat st;
    // A directory can be opened for reading and would fail only at the first read, so it is turned
    // away here with a clear message.
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(fd);
        throw ToolError(kExitIO, path + " is a directory");
    }
    return std::make_unique<FdInput>(fd, path, true);
}

std::unique_ptr<Output> openOutput(const std::string &path) {
    if (path == "-") return std::make_unique<FdOutput>(1, "-", "", false);
    struct stat st;
    // If stat fails, usually because nothing exists there yet, control goes on to the temporary
    // file.
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        // A device or a named pipe: write to it directly.
        int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) throw ToolError(kExitIO, sysError("cannot open", path));
        return std::make_unique<FdOutput>(fd, path, "", true);
    }
    // Staying in the same directory keeps both names on one file system, which rename needs in
    // order to replace the target in one step.
    std::string temp = path + ".nepdi-rs-XXXXXX";
    // mkstemp replaces the X characters in place, so it needs a writable, zero-terminated buffer,
    // from which the real name is then taken.
    std::vector<char> buf(temp.begin(), temp.end());
    buf.push_back('\0');
    int fd = mkstemp(buf.data());
    if (fd < 0) throw ToolError(kExitIO, sysError("cannot create a file next to", path));
    return std::make_unique<FdOutput>(fd, path, std::string(buf.data()), true);
}

std::unique_ptr<Input> spoolInput(std::span<const uint8_t> prefix, Input &rest) {
    FILE *tmp = std::tmpfile();
    if (!tmp) throw ToolError(kExitIO, sysError("cannot create a temporary file for", "-"));
    int fd = dup(fileno(tmp));
    std::fclose(tmp);  // the file has no name; the duplicate keeps it alive
    if (fd < 0) throw ToolError(kExitIO, sysError("cannot create a temporary file for", "-"));
    writeAll(fd, prefix.data(), prefix.size(), "a temporary file");
    std::vector<uint8_t> buf(1 << 20);
    for (size_t got; (got = rest.read(buf.data(), buf.size())) > 0;) writeAll(fd, buf.data(), got, "a temporary file");
    // The FdInput constructor takes the current position as its start; without rewinding, the copy
    // would look empty.
    lseek(fd, 0, SEEK_SET);
    return std::make_unique<FdInput>(fd, "a temporary copy of standard input", true);
}

size_t MemoryInput::read(uint8_t *p, size_t len) {
    // pos_ never exceeds the data size, since seek clamps it, so the subtraction cannot wrap. At
    // the end n is 0.
    size_t n = std::min(len, data_.size() - pos_);
    std::memcpy(p, data_.data() + pos_, n);
    pos_ += n;
    return n;
}

size_t MemoryInput::readAt(uint64_t off, uint8_t *p, size_t len) {
    // Guards the subtraction below, which would wrap for an offset past the end.
    if (off >= data_.size()) return 0;
    size_t n = std::min<uint64_t>(len, data_.size() - off);
    std::memcpy(p, data_.data() + off, n);
    return n;
}

void MemoryOutput::writeAt(uint64_t off, const uint8_t *p, size_t len) {
    // Writing past the end grows the buffer and fills a gap with zeros: 3 bytes at offset 12 of a
    // 10-byte buffer give 15 bytes, with 10 and 11 zero.
    if (off + len > bytes.size()) bytes.resize(off + len);
    std::memcpy(bytes.data() + off, p, len);
}

}  // namespace nepdirs
