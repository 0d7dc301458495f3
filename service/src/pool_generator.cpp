/*
 * Builds the proxy line pool from the loaded place and network tables and writes it into an empty
 * lines table. The constructor groups place and network indices by country code and keeps only
 * countries that have both. It gives each kept country a weight that grows with the square root of
 * its address count and stores the running total. line(index) derives each choice from mix of a
 * separate input built from index: the country, place, network, address and online flag. The same
 * sources and index therefore always give the same line. generatePoolIfEmpty runs line() for
 * indices 0 to size-1 inside one transaction while holding the database lock.
 */
#include "pool_generator.hpp"

#include <cmath>
#include <map>

#include "orvex/common/logger.hpp"

namespace orvex::service {

namespace {

// SplitMix64: a fixed, portable mixer, so the pool does not depend on the
// standard library's distributions.
std::uint64_t mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

// Counts the addresses in a network: a /24 gives 1 << 8 = 256. Shifting a 64-bit one gives 2^32
// for /0 without overflow.
std::uint64_t networkSize(const NetworkRow& n) { return std::uint64_t{1} << (32 - n.prefix); }

}  // namespace

std::string continentName(const std::string& code) {
  static const std::map<std::string, std::string> names = {
      {"AF", "Africa"}, {"AN", "Antarctica"}, {"AS", "Asia"}, {"EU", "Europe"},
      {"NA", "North America"}, {"OC", "Oceania"}, {"SA", "South America"}};
  const auto it = names.find(code);
  return it == names.end() ? std::string() : it->second;
}

PoolGenerator::PoolGenerator(const PoolSources& sources) : sources_(sources) {
  std::map<std::string, Country> byCode;
  for (std::size_t i = 0; i < sources.places.size(); ++i) byCode[sources.places[i].country].places.push_back(i);
  for (std::size_t i = 0; i < sources.networks.size(); ++i) {
    auto it = byCode.find(sources.networks[i].country);
    // A network counts only when its country already has places and its ASN has a name, since
    // line() reads both and asnNames.at would throw on a missing ASN.
    if (it != byCode.end() && sources.asnNames.count(sources.networks[i].asn)) it->second.networks.push_back(i);
  }
  for (auto& [code, country] : byCode) {
    if (country.places.empty() || country.networks.empty()) continue;
    // Larger address space, more lines; the square root keeps small
    // countries present next to the largest ones.
    std::uint64_t addresses = 0;
    for (auto n : country.networks) addresses += networkSize(sources.networks[n]);
    // Example: one /24 gives sqrt(256)+1 = 17 and one /16 gives 256+1 = 257, a ratio near 15
    // rather than 256. The +1 keeps every kept country above zero.
    totalWeight_ += static_cast<std::uint64_t>(std::sqrt(static_cast<double>(addresses))) + 1;
    country.code = code;
    // std::map visits codes in sorted order and each weight is at least 1, so cumulativeWeight
    // rises strictly, which the binary search in line() relies on.
    country.cumulativeWeight = totalWeight_;
    countries_.push_back(std::move(country));
  }
}

GeneratedLine PoolGenerator::line(std::size_t index) const {
  const std::uint64_t seed = mix(index * 4 + 1);
  // Requires usable(), since totalWeight_ is the modulus. With cumulative weights 17 and 274,
  // picks 0-16 select the first country and 17-273 the second.
  const std::uint64_t pick = seed % totalWeight_;
  std::size_t lo = 0, hi = countries_.size() - 1;
  while (lo < hi) {  // first country whose cumulative weight exceeds pick
    const std::size_t mid = (lo + hi) / 2;
    if (countries_[mid].cumulativeWeight > pick) hi = mid; else lo = mid + 1;
  }
  const Country& country = countries_[lo];
  const PlaceRow& place = sources_.places[country.places[mix(index * 4 + 2) % country.places.size()]];
  const NetworkRow& network = sources_.networks[country.networks[mix(index * 4 + 3) % country.networks.size()]];
  const std::uint64_t size = networkSize(network);
  // Networks larger than two addresses get an offset of 1..size-2, skipping the first and last
  // address. /31 and /32 networks use the base itself.
  std::uint32_t ip = network.base + static_cast<std::uint32_t>(size > 2 ? 1 + mix(index * 4 + 4) % (size - 2) : 0);
  // Addresses ending in .0 or .255 are moved one step inward.
  if ((ip & 0xFF) == 0) ip += 1;
  if ((ip & 0xFF) == 0xFF) ip -= 1;

  GeneratedLine out;
  // Index 7 gives "L100000007".
  out.sn = "L" + std::to_string(100000000 + index);
  out.exitSlot = static_cast<int>(index % kExitSlots);
  out.ip = ip;
  out.country = place.country;
  out.state = place.stateCode;
  out.city = place.city;
  out.isp = sources_.asnNames.at(network.asn);
  out.asn = "AS" + std::to_string(network.asn);
  out.continent = continentName(place.continent);
  out.serverRegion = place.continent.empty() ? "0" : place.continent;
  // About 96 lines in 100 start online.
  out.online = mix(index * 4 + 5) % 100 < 96;
  return out;
}

bool generatePoolIfEmpty(Database& db, const PoolSources& sources, std::size_t size) {
  auto guard = db.lock();
  {
    Statement count(db.handle(), "SELECT COUNT(*) FROM lines");
    // Any existing row means the pool was made on an earlier start, so it is kept and its sn
    // values stay as they are.
    if (count.step() == SQLITE_ROW && count.integer(0) > 0) return true;
  }
  PoolGenerator generator(sources);
  if (!generator.usable()) {
    Logger::line("service: the pool sources name no country with both places and networks");
    return false;
  }
  Transaction tx(db);
  Statement insert(db.handle(),
                   "INSERT INTO lines (sn, exit_slot, ip, ip_num, country, state, city, postal, isp, asn, continent, server_region, online) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
  for (std::size_t i = 0; i < size; ++i) {
    const GeneratedLine l = generator.line(i);
    insert.bind(1, l.sn).bind(2, l.exitSlot).bind(3, formatIpv4(l.ip)).bind(4, static_cast<std::int64_t>(l.ip))
        .bind(5, l.country).bind(6, l.state).bind(7, l.city).bind(8, l.postal).bind(9, l.isp).bind(10, l.asn)
        .bind(11, l.continent).bind(12, l.serverRegion).bind(13, l.online ? 1 : 0);
    // Returning here skips the commit.
    if (!insert.run()) return false;
    insert.reset();
  }
  return tx.commit();
}

}  // namespace orvex::service
