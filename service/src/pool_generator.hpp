#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "database.hpp"
#include "pool_sources.hpp"

namespace orvex::service {

// One generated proxy line as stored in the "lines" table.
struct GeneratedLine {
  std::string sn;
  int exitSlot = 0;
  std::uint32_t ip = 0;
  std::string country, state, city, postal, isp, asn, continent, serverRegion;
  bool online = true;
};

inline constexpr int kExitSlots = 4;

// The i-th line of the pool. Deterministic: the same sources and index give
// the same line on every machine.
class PoolGenerator {
 public:
  explicit PoolGenerator(const PoolSources& sources);
  bool usable() const { return !countries_.empty(); }
  GeneratedLine line(std::size_t index) const;

 private:
  struct Country {
    std::string code;
    std::vector<std::size_t> places;    // into sources.places
    std::vector<std::size_t> networks;  // into sources.networks
    std::uint64_t cumulativeWeight = 0;
  };
  const PoolSources& sources_;
  std::vector<Country> countries_;
  std::uint64_t totalWeight_ = 0;
};

// Fills an empty "lines" table with `size` lines; does nothing when the table
// already holds lines. False on failure (logged).
bool generatePoolIfEmpty(Database& db, const PoolSources& sources, std::size_t size);

std::string continentName(const std::string& code);

}  // namespace orvex::service
