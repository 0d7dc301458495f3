#include "transfer_pools.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <orvex/common/logger.hpp>
#include <string>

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
  // A larger pipe moves more per splice call (fewer system calls per
  // gigabyte); pages are only taken while bytes sit in it. A refused resize
  // (pipe-max-size, the user's pipe quota) leaves what the kernel gave.
  (void)::fcntl(fds[1], F_SETPIPE_SZ, static_cast<int>(pipeBytes_));
  const int granted = ::fcntl(fds[1], F_GETPIPE_SZ);
  if (granted < static_cast<int>(std::min(pipeBytes_, kKernelDefaultBytes))) {
    ::close(fds[0]);
    ::close(fds[1]);
    if (!reportedShortPipe_) {
      reportedShortPipe_ = true;
      orvex::Logger::line("[engine] the kernel grants only " + std::to_string(granted) +
                          "-byte pipes (pipe quota?); relaying through user-space buffers instead");
    }
    return false;
  }
  pipe = {fds[0], fds[1], static_cast<std::size_t>(granted)};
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
