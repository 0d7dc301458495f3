// The engine plugin against stand-in libraries: the arguments that cross
// the C boundary, the UI-thread replies, and the failure mend.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "fake_engine_probe.hpp"
#include "http_test_support.hpp"
#include "orvex/bridge/linux_s5_proxy_plugin.hpp"

namespace orvex {
namespace {

using testing::runUntil;

// Each field has a distinct value so its place in the recorded init string can be checked; the
// non-ASCII password checks that its bytes cross the C boundary unchanged.
StartProxyArgs sampleArgs() {
  return {.effectiveTime = 77, .innerIp = "10.231.0.2", .password = "pässword", .portNum = 50,
          .startPort = 30000, .userBalanceIpT = 12, .username = "ann", .uuid = "machine-1"};
}

// The reply must come later, from the main loop on the test's own thread, never inside startProxy;
// the init string must hold the arguments in parameter order, including API port 10234 and UDP
// port 55555.
TEST(EnginePlugin, StartPassesThirteenArgumentsInOrderAndRepliesOnTheUiThread) {
  testing::FakeEngineProbe probe;
  ASSERT_TRUE(probe.loaded());
  LinuxS5ProxyPlugin plugin{ORVEX_FAKE_ENGINE_PATH};
  const int before = probe.initCount();
  std::optional<EngineReply> reply;
  std::thread::id replyThread;
  plugin.startProxy(sampleArgs(), [&](const EngineReply& r) {
    reply = r;
    replyThread = std::this_thread::get_id();
  });
  EXPECT_FALSE(reply.has_value()) << "the reply never arrives inside startProxy";
  ASSERT_TRUE(runUntil([&] { return reply.has_value(); }));
  EXPECT_TRUE(reply->ok);
  EXPECT_EQ(reply->message, "initComplete");
  EXPECT_EQ(replyThread, std::this_thread::get_id());
  EXPECT_EQ(probe.initCount(), before + 1);
  EXPECT_EQ(probe.lastInit(), "ann|pässword|machine-1|30000|50|10234|0|10.231.0.2|55555||0|12|77");
  // The plugin also exposes the ports and inner IP it passed to the library.
  EXPECT_EQ(plugin.apiPort, 10234);
  EXPECT_EQ(plugin.udpPort, 55555);
  EXPECT_EQ(plugin.innerIp, "10.231.0.2");
}

// closeProxy calls the library's reset and replies closeComplete; the second start calls init
// again, so the counts rise by 2 and 1.
TEST(EnginePlugin, StopCallsResetAndARestartCallsInitAgain) {
  testing::FakeEngineProbe probe;
  LinuxS5ProxyPlugin plugin{ORVEX_FAKE_ENGINE_PATH};
  const int inits = probe.initCount();
  const int resets = probe.resetCount();
  std::vector<std::string> replies;
  auto record = [&](const EngineReply& r) { replies.push_back(r.message); };
  plugin.startProxy(sampleArgs(), record);
  ASSERT_TRUE(runUntil([&] { return replies.size() == 1; }));
  plugin.closeProxy(record);
  ASSERT_TRUE(runUntil([&] { return replies.size() == 2; }));
  plugin.startProxy(sampleArgs(), record);
  ASSERT_TRUE(runUntil([&] { return replies.size() == 3; }));
  EXPECT_THAT(replies, ::testing::ElementsAre("initComplete", "closeComplete", "initComplete"));
  EXPECT_EQ(probe.initCount(), inits + 2);
  EXPECT_EQ(probe.resetCount(), resets + 1);
}

// A missing file must name its path, a library without the init symbol InitS5Config, and an empty
// path "not set"; closing the library that lacks the reset symbol must name ResetS5Config.
TEST(EnginePlugin, UnusableLibrariesReplyWithTheReason) {
  struct Case {
    std::string path;
    std::string expectedInMessage;
  } cases[] = {
      {"/nonexistent/orvexs5.so", "/nonexistent/orvexs5.so"},
      {ORVEX_NO_ENTRY_ENGINE_PATH, "InitS5Config"},
      {"", "not set"},
  };
  for (const auto& c : cases) {
    LinuxS5ProxyPlugin plugin{c.path};
    std::optional<EngineReply> reply;
    plugin.startProxy(sampleArgs(), [&](const EngineReply& r) { reply = r; });
    ASSERT_TRUE(runUntil([&] { return reply.has_value(); })) << c.path;
    EXPECT_FALSE(reply->ok);
    EXPECT_THAT(reply->message, ::testing::HasSubstr(c.expectedInMessage));
  }
  LinuxS5ProxyPlugin noEntry{ORVEX_NO_ENTRY_ENGINE_PATH};
  std::optional<EngineReply> reply;
  noEntry.closeProxy([&](const EngineReply& r) { reply = r; });
  ASSERT_TRUE(runUntil([&] { return reply.has_value(); }));
  EXPECT_FALSE(reply->ok);
  EXPECT_THAT(reply->message, ::testing::HasSubstr("ResetS5Config"));
}

// The close reply must be printed to stdout in exactly this framed form, newline included.
TEST(EnginePlugin, ReplyIsLoggedExactly) {
  LinuxS5ProxyPlugin plugin{ORVEX_FAKE_ENGINE_PATH};
  bool done = false;
  ::testing::internal::CaptureStdout();
  plugin.closeProxy([&](const EngineReply&) { done = true; });
  ASSERT_TRUE(runUntil([&] { return done; }));
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_THAT(out, ::testing::HasSubstr(
                       "-------------message==closeComplete------------closeIsolate!!!-------------\n"));
}

}  // namespace
}  // namespace orvex
