#include "transfer_pools.hpp"

#include <fcntl.h>
#include <unistd.h>

namespace orvex::engine {

PipePool::~PipePool() {
  for (auto& pipe : free_) {
    ::close(pipe.readEnd);
    ::close(pipe.writeEnd);
  }
}

bool PipePool::acquire(Pipe& pipe) {
  if (!free_.empty()) {
    pipe = free_.back();
    free_.pop_back();
    return true;
  }
  int fds[2];
  if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  // A larger pipe moves more per splice call; pages are only taken while
  // bytes sit in it. Failure just leaves the default size.
  (void)::fcntl(fds[1], F_SETPIPE_SZ, static_cast<int>(pipeBytes_));
  pipe = {fds[0], fds[1]};
  return true;
}

void PipePool::release(Pipe& pipe, bool drained) {
  if (pipe.readEnd < 0) return;
  if (drained && free_.size() < kKeepFree) {
    free_.push_back(pipe);
  } else {
    ::close(pipe.readEnd);
    ::close(pipe.writeEnd);
  }
  pipe = {};
}

std::unique_ptr<std::byte[]> BufferPool::acquire() {
  if (!free_.empty()) {
    auto buffer = std::move(free_.back());
    free_.pop_back();
    return buffer;
  }
  return std::make_unique_for_overwrite<std::byte[]>(bufferBytes_);
}

void BufferPool::release(std::unique_ptr<std::byte[]> buffer) {
  if (buffer && free_.size() < kKeepFree) free_.push_back(std::move(buffer));
}

}  // namespace orvex::engine
