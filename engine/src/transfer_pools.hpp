#pragma once
#include <cstddef>
#include <memory>
#include <vector>

namespace orvex::engine {

// A kernel pipe used as the in-kernel buffer between splice(2) calls.
struct Pipe {
  int readEnd = -1;
  int writeEnd = -1;
};

// Per-worker stores of pipes and copy buffers. A relay direction borrows one
// only while bytes are in flight and gives it back once drained, so idle
// connections hold neither. Only the worker's own thread touches its pools.
class PipePool {
 public:
  explicit PipePool(std::size_t pipeBytes) : pipeBytes_(pipeBytes) {}
  ~PipePool();
  PipePool(const PipePool&) = delete;
  PipePool& operator=(const PipePool&) = delete;

  // Nothing when the process is out of descriptors.
  bool acquire(Pipe& pipe);
  // An empty pipe goes back to the store; one with bytes left is closed.
  void release(Pipe& pipe, bool drained);

 private:
  static constexpr std::size_t kKeepFree = 32;
  std::size_t pipeBytes_;
  std::vector<Pipe> free_;
};

class BufferPool {
 public:
  explicit BufferPool(std::size_t bufferBytes) : bufferBytes_(bufferBytes) {}
  std::size_t bufferBytes() const { return bufferBytes_; }
  std::unique_ptr<std::byte[]> acquire();
  void release(std::unique_ptr<std::byte[]> buffer);

 private:
  static constexpr std::size_t kKeepFree = 32;
  std::size_t bufferBytes_;
  std::vector<std::unique_ptr<std::byte[]>> free_;
};

}  // namespace orvex::engine
