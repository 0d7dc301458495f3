/*
 * Reads an ASN list file into key and name entries and a JSON array. loadAsn reads the whole file
 * with GLib, reports failure through the log and the optional error string, and hands the text to
 * parseAsn.
 */
#include "orvex/http/asn_table.hpp"

#include <glib.h>

namespace orvex {

std::vector<AsnEntry> parseAsn(const std::string& text) {
  std::vector<AsnEntry> entries;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // start moves past the newline; after a last line without one it becomes size plus one, ending
    // the loop.
    start = end + 1;
    // A trailing carriage return is stripped so CRLF files parse like LF ones.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::size_t firstComma = line.find(',');
    if (firstComma == std::string::npos) {
      // A line without a comma serves as both key and name.
      entries.push_back({line, line});
      continue;
    }
    // The key runs to the first comma and the name follows the last, so middle fields are dropped:
    // "a,b,c" gives key a and name c.
    entries.push_back({line.substr(0, firstComma), line.substr(line.rfind(',') + 1)});
  }
  return entries;
}

std::vector<AsnEntry> loadAsn(const std::string& path, std::string* error) {
  gchar* contents = nullptr;
  gsize length = 0;
  GError* readError = nullptr;
  if (!g_file_get_contents(path.c_str(), &contents, &length, &readError)) {
    const std::string why = "cannot read ASN list " + path + ": " + (readError != nullptr ? readError->message : "?");
    g_clear_error(&readError);
    g_log("orvex-http", G_LOG_LEVEL_WARNING, "%s", why.c_str());
    if (error != nullptr) *error = why;
    return {};
  }
  std::string text(contents, length);
  g_free(contents);
  return parseAsn(text);
}

nlohmann::json asnListToJson(const std::vector<AsnEntry>& entries) {
  nlohmann::json list = nlohmann::json::array();
  // Each entry becomes a one-member object, e.g. {"a":"c"}.
  for (const auto& entry : entries) list.push_back(nlohmann::json{{entry.key, entry.name}});
  return list;
}

}  // namespace orvex
