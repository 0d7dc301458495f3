#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "database.hpp"

namespace orvex::service {

// A line as the endpoints render it.
struct LineView {
  std::string sn, ip, country, state, city, postal, isp, asn, continent, serverRegion;
  int exitSlot = 0;
  bool online = false;
};

struct LineFilter {
  std::string country, state, city, isp, postal;  // "" = any; compared ignoring ASCII case
  std::uint32_t startIp = 0;
  std::uint32_t endIp = 0xFFFFFFFF;
  std::size_t num = 100;
};

struct PlaceNames {
  std::map<std::string, std::string> countries;  // code -> name
  std::map<std::string, std::string> states;     // code -> name
};

// The whole pool in memory, sorted by address, with one posting list per
// country, state, city, ISP and postal code. A query walks the shortest
// posting list inside the address range, so filtered searches touch only a
// few lines even in a pool of millions. Online flags are the only mutable
// part and are atomics, refreshed from the database.
class LineIndex {
 public:
  static std::unique_ptr<LineIndex> load(Database& db, const PlaceNames& names, std::string* error);

  std::size_t size() const { return lines_.size(); }
  // Positions of at most filter.num online lines; `rotation` picks where the
  // walk starts, so repeated searches offer different lines.
  std::vector<std::uint32_t> query(const LineFilter& filter, std::uint64_t rotation) const;
  std::optional<std::uint32_t> find(const std::string& sn) const;
  LineView view(std::uint32_t position) const;
  void setOnline(std::uint32_t position, bool online) { online_[position].store(online ? 1 : 0, std::memory_order_relaxed); }

  // Answers of "/i/get_area_list" and "/i/get_asn_list", built once.
  const nlohmann::json& areaList() const { return areaJson_; }
  const nlohmann::json& asnList() const { return asnJson_; }

 private:
  struct Record {
    std::uint32_t ip;
    std::uint32_t country, state, city, isp, postal, asn, continent, region;
    std::uint8_t slot;
  };
  enum Field { kCountry, kState, kCity, kIsp, kPostal, kFieldCount };
  using Postings = std::unordered_map<std::uint32_t, std::vector<std::uint32_t>>;

  std::uint32_t intern(const std::string& text);
  void addKey(Field field, const std::string& key, std::uint32_t id);
  void buildCatalogues(const PlaceNames& names);
  const std::vector<std::uint32_t>* postingsFor(Field field, const std::string& value, bool* unknown) const;

  std::vector<std::string> strings_;
  std::unordered_map<std::string, std::uint32_t> stringIds_;
  std::vector<Record> lines_;
  std::vector<std::string> sns_;
  std::unique_ptr<std::atomic<std::uint8_t>[]> online_;
  std::unordered_map<std::string, std::uint32_t> snPositions_;
  std::unordered_map<std::string, std::uint32_t> keys_[kFieldCount];  // lower-case key -> string id
  Postings postings_[kFieldCount];                                     // string id -> positions
  nlohmann::json areaJson_;
  nlohmann::json asnJson_;
};

// Re-reads the online flags of every line (after mark-offline from the admin
// command line). False on a database failure.
bool refreshOnlineFlags(Database& db, LineIndex& index);

}  // namespace orvex::service
