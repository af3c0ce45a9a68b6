// SPDX-License-Identifier: MIT
#include "engine/parallel_work.h"

#include <atomic>
#include <unistd.h>

namespace gridmint::worker {

namespace {

// One job at a time: posted_ counts the jobs handed over, done_ those ended.
// Trivially destructible, so that the waiting thread never outlives it at exit.
class Worker {
public:
    bool Start(void (*job)(void*), void* context) {
        if (busy_.exchange(true, std::memory_order_acquire)) {
            return false;
        }
        // A process made by fork has no thread of its parent's but its own:
        // it starts a worker of its own.
        const pid_t process = ::getpid();
        if (process != process_) {
            try {
                std::thread(&Worker::Serve, this, posted_.load(std::memory_order_relaxed)).detach();
            } catch (const std::system_error&) {
                busy_.store(false, std::memory_order_release);
                return false;
            }
            process_ = process;
        }
        job_ = job;
        context_ = context;
        posted_.fetch_add(1, std::memory_order_release);
        posted_.notify_one();
        return true;
    }

    void Wait() {
        const uint32_t posted = posted_.load(std::memory_order_relaxed);
        for (uint32_t done = done_.load(std::memory_order_acquire); done != posted;
             done = done_.load(std::memory_order_acquire)) {
            done_.wait(done, std::memory_order_acquire);
        }
        busy_.store(false, std::memory_order_release);
    }

private:
    void Serve(uint32_t served) {
        for (;;) {
            posted_.wait(served, std::memory_order_acquire);
            served = posted_.load(std::memory_order_acquire);
            job_(context_);
            done_.store(served, std::memory_order_release);
            done_.notify_one();
        }
    }

    std::atomic<bool> busy_{false};
    std::atomic<uint32_t> posted_{0};
    std::atomic<uint32_t> done_{0};
    pid_t process_ = 0;
    void (*job_)(void*) = nullptr;
    void* context_ = nullptr;
};

constinit Worker theWorker;

} // namespace

bool Start(void (*job)(void*), void* context) { return theWorker.Start(job, context); }

void Wait() { theWorker.Wait(); }

} // namespace gridmint::worker
