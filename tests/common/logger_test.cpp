/*
 * Checks the frame line format, that Logger::write only queues its output until the default GLib
 * main context runs, and that the version strings come from the build.
 */
#include "orvex/common/logger.hpp"

#include <gtest/gtest.h>
#include <glib.h>

#include "orvex/common/version.hpp"

namespace orvex {
namespace {

TEST(Logger, FrameLineFormat) {
  EXPECT_EQ(Logger::formatFrameLine("x", false), "** x. isError: [false]");
  EXPECT_EQ(Logger::formatFrameLine("boom", true), "** boom. isError: [true]");
}

TEST(Logger, WriteIsDeferredToTheMainLoop) {
  testing::internal::CaptureStdout();
  Logger::write("x");
  const std::string before = testing::internal::GetCapturedStdout();
  EXPECT_EQ(before, "");
  testing::internal::CaptureStdout();
  // Dispatches every pending source without blocking, until an iteration finds nothing to do.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "** x. isError: [false]\n");
}

TEST(Version, ComesFromTheBuild) {
  EXPECT_EQ(getPackageVersionNum(), "1.2.2");
  EXPECT_EQ(getPackageBuildNum(), "122");
}

}  // namespace
}  // namespace orvex
