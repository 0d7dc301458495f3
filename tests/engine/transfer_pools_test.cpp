// The per-worker pipe store: pipes of the asked size, drained ones reused,
// and a clear "no" (so the relay falls back to copying) when the process
// cannot get another pipe.
#include "transfer_pools.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace orvex::engine {
namespace {

bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

TEST(PipePool, GrantsTheAskedSizeAndReusesOnlyDrainedPipes) {
  PipePool pool(262144);
  Pipe pipe;
  ASSERT_TRUE(pool.acquire(pipe));
  EXPECT_EQ(pipe.capacity, 262144u);
  EXPECT_EQ(::fcntl(pipe.writeEnd, F_GETPIPE_SZ), 262144);
  const Pipe first = pipe;

  pool.release(pipe, true);
  EXPECT_EQ(pipe.readEnd, -1);
  Pipe again;
  ASSERT_TRUE(pool.acquire(again));
  EXPECT_EQ(again.readEnd, first.readEnd);
  EXPECT_EQ(again.capacity, first.capacity);

  // A pipe with bytes left in it is never handed to another connection.
  pool.release(again, false);
  EXPECT_FALSE(isOpen(first.readEnd));
  EXPECT_FALSE(isOpen(first.writeEnd));
}

TEST(PipePool, SaysNoWhenOutOfDescriptorsButStillLendsPooledPipes) {
  PipePool pool(65536);
  Pipe pooled;
  ASSERT_TRUE(pool.acquire(pooled));
  pool.release(pooled, true);

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  const int lowestFree = ::open("/dev/null", O_RDONLY);  // the lowest free number
  ASSERT_GE(lowestFree, 0);
  ::close(lowestFree);
  rlimit tight = saved;
  tight.rlim_cur = static_cast<rlim_t>(lowestFree);  // no new descriptor fits
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  Pipe fromStore;
  Pipe fresh;
  const bool gotPooled = pool.acquire(fromStore);
  const bool gotFresh = pool.acquire(fresh);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);

  EXPECT_TRUE(gotPooled);
  EXPECT_GE(fromStore.capacity, 65536u);
  EXPECT_FALSE(gotFresh);
  EXPECT_EQ(fresh.readEnd, -1);
  pool.release(fromStore, true);
}

}  // namespace
}  // namespace orvex::engine
