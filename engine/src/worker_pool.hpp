#pragma once
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "transfer_pools.hpp"

namespace orvex::engine {

// One event loop per thread; a connection lives on one loop for its whole
// life, so its handlers never run concurrently and need no locks.
struct Worker {
  Worker(std::size_t pipeBytes, std::size_t copyBytes) : pipes(pipeBytes), buffers(copyBytes) {}
  // Pools first: the context is destroyed before them, and the coroutine
  // frames it destroys give their pipes and buffers back on the way out.
  PipePool pipes;
  BufferPool buffers;
  asio::io_context context{1};
};

class WorkerPool {
 public:
  WorkerPool(unsigned threads, std::size_t pipeBytes, std::size_t copyBytes);
  ~WorkerPool();  // stops and joins
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  Worker& next();           // round robin
  Worker& first() { return *workers_.front(); }
  void stop();

 private:
  using Guard = asio::executor_work_guard<asio::io_context::executor_type>;
  std::vector<std::unique_ptr<Worker>> workers_;
  std::vector<Guard> guards_;
  std::vector<std::thread> threads_;
  std::atomic<std::size_t> next_{0};
};

}  // namespace orvex::engine
