#pragma once
#include <string>

namespace orvex {

// Diagnostic output of the application. Lines go to standard output.
class Logger {
 public:
  // The frame's log writer: queues one line "** <text>. isError: [<flag>]"
  // on the default main context, so it appears after the current turn.
  static void write(const std::string& text, bool isError = false);
  // Writes a line at once (marker lines of the engine bridge and transport).
  static void line(const std::string& text);
  // The exact text write() produces, for tests.
  static std::string formatFrameLine(const std::string& text, bool isError);
};

}  // namespace orvex
