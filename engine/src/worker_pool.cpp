#include "worker_pool.hpp"

#include <orvex/common/logger.hpp>

namespace orvex::engine {

WorkerPool::WorkerPool(unsigned threads, std::size_t pipeBytes, std::size_t copyBytes) {
  for (unsigned i = 0; i < threads; ++i) {
    workers_.push_back(std::make_unique<Worker>(pipeBytes, copyBytes));
    guards_.push_back(asio::make_work_guard(workers_.back()->context));
  }
  for (auto& worker : workers_) {
    threads_.emplace_back([context = &worker->context] {
      // A handler that throws would end the loop and leave its connections
      // hanging; log it and keep serving.
      for (;;) {
        try {
          context->run();
          return;
        } catch (const std::exception& e) {
          orvex::Logger::line(std::string("[engine] worker error: ") + e.what());
        }
      }
    });
  }
}

WorkerPool::~WorkerPool() {
  stop();
  // Handlers still queued (coroutine frames) are destroyed with their
  // contexts here, closing whatever sockets they own.
  workers_.clear();
}

Worker& WorkerPool::next() { return *workers_[next_.fetch_add(1, std::memory_order_relaxed) % workers_.size()]; }

void WorkerPool::stop() {
  guards_.clear();
  for (auto& worker : workers_) worker->context.stop();
  for (auto& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
  threads_.clear();
}

}  // namespace orvex::engine
