// A fixed set of worker threads that run one indexed loop at a time; the
// calling thread takes part, so a pool of one thread starts no thread.
#ifndef NEPDI_RS_THREAD_POOL_H
#define NEPDI_RS_THREAD_POOL_H

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace nepdirs {

class ThreadPool {
public:
    explicit ThreadPool(unsigned threads);
    ~ThreadPool();
    ThreadPool(const ThreadPool &) = delete;
    ThreadPool &operator=(const ThreadPool &) = delete;

    unsigned size() const { return static_cast<unsigned>(workers_.size()) + 1; }

    // Calls fn(i, worker) for every i < count, spread over the threads;
    // worker < size() names the thread, for per-thread scratch memory.
    // Returns when every call has returned.
    void run(size_t count, const std::function<void(size_t, unsigned)> &fn);

private:
    void workerLoop(unsigned id);
    void drain(unsigned id);

    std::vector<std::thread> workers_;
    std::mutex mu_;
    std::condition_variable wake_, done_;
    const std::function<void(size_t, unsigned)> *job_ = nullptr;
    size_t count_ = 0;
    std::atomic<size_t> next_{0};
    unsigned generation_ = 0;
    unsigned busy_ = 0;
    bool stop_ = false;
};

}  // namespace nepdirs

#endif
