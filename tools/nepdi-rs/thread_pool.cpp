/*
 * Spreads an indexed loop over parked threads. run publishes a job under the mutex, then caller
 * and workers claim indices from one atomic counter. The job fields are shared, so runs must not
 * overlap.
 */
#include "thread_pool.h"

namespace nepdirs {

ThreadPool::ThreadPool(unsigned threads) {
    for (unsigned i = 1; i < threads; ++i) workers_.emplace_back([this, i] { workerLoop(i); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        stop_ = true;
    }
    wake_.notify_all();
    for (auto &t : workers_) t.join();
}

void ThreadPool::drain(unsigned id) {
    // Relaxed order suffices: the counter only hands out unique indices, and mu_ publishes job_
    // and count_.
    for (size_t i; (i = next_.fetch_add(1, std::memory_order_relaxed)) < count_;) (*job_)(i, id);
}

void ThreadPool::workerLoop(unsigned id) {
    unsigned seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mu_);
            // Comparing generations catches a notify sent before this wait and stops a worker
            // rejoining the same job.
            wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
        }
        drain(id);
        std::lock_guard<std::mutex> lock(mu_);
        if (--busy_ == 0) done_.notify_one();
    }
}

void ThreadPool::run(size_t count, const std::function<void(size_t, unsigned)> &fn) {
    if (workers_.empty() || count <= 1) {
        for (size_t i = 0; i < count; ++i) fn(i, 0);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mu_);
        job_ = &fn;
        count_ = count;
        next_.store(0, std::memory_order_relaxed);
        // Every worker must check in, even if no index is left, so none still reads job_ after run
        // returns.
        busy_ = static_cast<unsigned>(workers_.size());
        ++generation_;
    }
    wake_.notify_all();
    drain(0);
    std::unique_lock<std::mutex> lock(mu_);
    done_.wait(lock, [&] { return busy_ == 0; });
    job_ = nullptr;
}

}  // namespace nepdirs
