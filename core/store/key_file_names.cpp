// Key <-> file name mapping. Keys are free text ("Limit Country" has a
// blank), so everything outside [A-Za-z0-9_-] is written as %XX; '.' is
// escaped too, which keeps the ".pref", ".tmp" and ".corrupt-" suffixes
// unambiguous.
#include <cstdio>

#include "orvex/store/preferences_store.hpp"
#include "value_file.hpp"

namespace orvex {

namespace {

bool keptAsIs(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string PreferencesStore::fileNameForKey(std::string_view key) {
  std::string name;
  name.reserve(key.size() + value_file::kSuffix.size());
  for (char c : key) {
    auto byte = static_cast<unsigned char>(c);
    if (keptAsIs(byte)) {
      name.push_back(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
      name += escaped;
    }
  }
  name += value_file::kSuffix;
  return name;
}

std::optional<std::string> PreferencesStore::keyForFileName(std::string_view fileName) {
  if (!fileName.ends_with(value_file::kSuffix)) return std::nullopt;
  fileName.remove_suffix(value_file::kSuffix.size());
  std::string key;
  for (std::size_t i = 0; i < fileName.size(); ++i) {
    char c = fileName[i];
    if (c == '%') {
      if (i + 2 >= fileName.size()) return std::nullopt;
      int high = hexValue(fileName[i + 1]);
      int low = hexValue(fileName[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      key.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else if (keptAsIs(static_cast<unsigned char>(c))) {
      key.push_back(c);
    } else {
      return std::nullopt;
    }
  }
  // Only the canonical spelling maps back, so one key has one file.
  if (fileNameForKey(key) != std::string(fileName) + std::string(value_file::kSuffix)) {
    return std::nullopt;
  }
  return key;
}

}  // namespace orvex
