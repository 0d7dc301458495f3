#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace orvex {

// One line of the built-in ASN name list: an ASN key and its display name.
struct AsnEntry {
  std::string key;
  std::string name;

  bool operator==(const AsnEntry&) const = default;
};

// Parses the ASN name list: one entry per line, fields separated by ",", the
// first field is the key and the last the name (a line without "," maps to
// itself). Entries keep file order; empty lines are skipped and a trailing
// "\r" is ignored.
std::vector<AsnEntry> parseAsn(const std::string& text);

// Reads and parses the ASN asset at `path`. An unreadable file gives an empty
// list, a logged warning and `error` set.
std::vector<AsnEntry> loadAsn(const std::string& path, std::string* error = nullptr);

// The list as the ISP naming consumes it: an array of single-entry objects
// {key: name}, in order.
nlohmann::json asnListToJson(const std::vector<AsnEntry>& entries);

}  // namespace orvex
