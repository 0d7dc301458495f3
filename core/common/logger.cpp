/*
 * Prints diagnostic lines to standard output: write() formats a line and defers it to an idle
 * callback, while line() prints and flushes immediately.
 */
#include "orvex/common/logger.hpp"

#include <glib.h>

#include <cstdio>

namespace orvex {

std::string Logger::formatFrameLine(const std::string& text, bool isError) {
  return "** " + text + ". isError: [" + (isError ? "true" : "false") + "]";
}

void Logger::write(const std::string& text, bool isError) {
  // The string is copied to the heap because the idle source runs after this call returns; the
  // destroy notify deletes it once the one-shot source is removed.
  auto* lineText = new std::string(formatFrameLine(text, isError));
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer data) -> gboolean {
        line(*static_cast<std::string*>(data));
        return G_SOURCE_REMOVE;
      },
      lineText, [](gpointer data) { delete static_cast<std::string*>(data); });
}

void Logger::line(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace orvex
