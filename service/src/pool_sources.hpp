#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvex::service {

// The committed tables the line pool is drawn from (service/data, made by
// generate_pool_sources.py): real places and the networks announced there.
struct PlaceRow {
  std::string country;      // ISO 3166-1 alpha-2
  std::string countryName;
  std::string continent;    // two-letter continent code
  std::string stateCode;    // ISO 3166-2 code (or the country code where it has none)
  std::string stateName;
  std::string city;
};

struct NetworkRow {
  std::string country;
  std::uint32_t asn = 0;
  std::uint32_t base = 0;   // first address, host order
  int prefix = 32;
};

struct PoolSources {
  std::vector<PlaceRow> places;
  std::vector<NetworkRow> networks;
  std::map<std::uint32_t, std::string> asnNames;
};

// Reads places.csv.gz, networks.csv.gz and asns.csv.gz from `dir`.
std::optional<PoolSources> loadPoolSources(const std::string& dir, std::string* error);

// Splits one CSV record (RFC 4180 quoting); exposed for tests.
std::vector<std::string> splitCsvRecord(const std::string& line);
// Dotted IPv4 text to a number; nothing unless exactly four decimal parts 0-255.
std::optional<std::uint32_t> parseIpv4(const std::string& text);
std::string formatIpv4(std::uint32_t address);

}  // namespace orvex::service
