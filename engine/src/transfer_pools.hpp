#pragma once
#include <cstddef>
#include <memory>
#include <vector>

namespace orvex::engine {

// A kernel pipe used as the in-kernel buffer between splice(2) calls.
struct Pipe {
  int readEnd = -1;
  int writeEnd = -1;
  std::size_t capacity = 0;  // what the kernel granted, which can be less than asked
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

  // Nothing when the process is out of descriptors or the kernel only grants
  // a stunted pipe (an unprivileged user past the pipe quota gets two pages),
  // which would take dozens of splice calls per copy-buffer's worth; the
  // caller then relays through user space instead.
  bool acquire(Pipe& pipe);
  // An empty pipe goes back to the store; one with bytes left is closed.
  void release(Pipe& pipe, bool drained);

 private:
  static constexpr std::size_t kKeepFree = 32;
  static constexpr std::size_t kKernelDefaultBytes = 65536;
  std::size_t pipeBytes_;
  std::vector<Pipe> free_;
  bool reportedShortPipe_ = false;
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
