/*
 * Loads the whole line pool from the lines table into memory and answers searches over it. load
 * reads rows in address order and interns every text column into strings_, so each Record holds
 * small ids. It then builds per-field posting lists of positions, case-folded lookup keys, the
 * sn-to-position map and the two catalogue JSON documents. query resolves each filter value
 * through keys_ to a posting list, binary-searches the shortest list for the address range and
 * walks it from a rotating start. Online flags are the only part that changes after load, through
 * setOnline and refreshOnlineFlags, which take positions from find.
 */
#include "line_index.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "account_repo.hpp"

namespace orvex::service {

// Returns the id of text in strings_, appending it on first sight; equal texts share one id, so
// comparing ids compares text. Interning "US", "DE", "US" gives 0, 1, 0.
std::uint32_t LineIndex::intern(const std::string& text) {
  const auto [it, inserted] = stringIds_.try_emplace(text, static_cast<std::uint32_t>(strings_.size()));
  if (inserted) strings_.push_back(text);
  return it->second;
}

// Empty keys are skipped, and try_emplace keeps the first id for a key, so two strings that differ
// only in ASCII case resolve to whichever was added first.
void LineIndex::addKey(Field field, const std::string& key, std::uint32_t id) {
  if (!key.empty()) keys_[field].try_emplace(lowerAscii(key), id);
}

std::unique_ptr<LineIndex> LineIndex::load(Database& db, const PlaceNames& names, std::string* error) {
  auto index = std::unique_ptr<LineIndex>(new LineIndex());
  // The database lock is held for the whole read, since guard lives until the function returns.
  auto guard = db.lock();
  Statement s(db.handle(),
              "SELECT sn, exit_slot, ip_num, country, state, city, postal, isp, asn, continent, server_region, online "
              "FROM lines ORDER BY ip_num, sn");
  // Flags are gathered into a plain vector first because the atomic array can only be sized once
  // the row count is known.
  std::vector<std::uint8_t> online;
  int rc = 0;
  while ((rc = s.step()) == SQLITE_ROW) {
    Record r{};
    r.slot = static_cast<std::uint8_t>(s.integer(1));
    r.ip = static_cast<std::uint32_t>(s.integer(2));
    r.country = index->intern(s.text(3));
    r.state = index->intern(s.text(4));
    r.city = index->intern(s.text(5));
    r.postal = index->intern(s.text(6));
    r.isp = index->intern(s.text(7));
    r.asn = index->intern(s.text(8));
    r.continent = index->intern(s.text(9));
    r.region = index->intern(s.text(10));
    index->sns_.push_back(s.text(0));
    index->lines_.push_back(r);
    online.push_back(s.integer(11) != 0 ? 1 : 0);
  }
  // A step that ends with anything but SQLITE_DONE fails the whole load, and no partial index is
  // returned.
  if (rc != SQLITE_DONE) {
    if (error) *error = "cannot read the line pool";
    return nullptr;
  }
  const std::size_t n = index->lines_.size();
  index->online_ = std::make_unique<std::atomic<std::uint8_t>[]>(n);
  index->snPositions_.reserve(n);
  for (std::uint32_t pos = 0; pos < n; ++pos) {
    index->online_[pos].store(online[pos]);
    // Position is the row's place in the ip, sn ordering; a repeated sn keeps its first position
    // because emplace does not overwrite.
    index->snPositions_.emplace(index->sns_[pos], pos);
    const Record& r = index->lines_[pos];
    // Posting lists grow in position order, which is address order: a
    // binary search on any of them finds an address range.
    index->postings_[kCountry][r.country].push_back(pos);
    index->postings_[kState][r.state].push_back(pos);
    index->postings_[kCity][r.city].push_back(pos);
    // The ISP field is posted by ASN id, not by ISP name id, so lines with one ASN share one list
    // whatever their names.
    index->postings_[kIsp][r.asn].push_back(pos);
    // Lines with an empty postal code get no postal posting, so an empty code never becomes a
    // searchable key.
    if (!index->strings_[r.postal].empty()) index->postings_[kPostal][r.postal].push_back(pos);
  }
  for (const auto& [id, list] : index->postings_[kCountry]) index->addKey(kCountry, index->strings_[id], id);
  for (const auto& [id, list] : index->postings_[kState]) index->addKey(kState, index->strings_[id], id);
  for (const auto& [id, list] : index->postings_[kCity]) index->addKey(kCity, index->strings_[id], id);
  for (const auto& [id, list] : index->postings_[kPostal]) index->addKey(kPostal, index->strings_[id], id);
  for (const auto& [id, list] : index->postings_[kIsp]) {
    // An ISP is asked for by its key ("AS7922"), its number or its name.
    const std::string& asn = index->strings_[id];
    index->addKey(kIsp, asn, id);
    // Dropping the first two characters makes the bare number a key too, so "AS7922" also answers
    // to "7922".
    if (asn.size() > 2) index->addKey(kIsp, asn.substr(2), id);
    // The name comes from the lowest-address line with this ASN, because list.front() is that
    // line.
    index->addKey(kIsp, index->strings_[index->lines_[list.front()].isp], id);
  }
  index->buildCatalogues(names);
  return index;
}

// Builds areaJson_ and asnJson_ from lines_. std::map and std::set order countries, states, cities
// and ISP codes by text, and duplicate entries collapse.
void LineIndex::buildCatalogues(const PlaceNames& names) {
  using nlohmann::json;
  // country -> state -> cities, and country -> ISPs, over the lines that exist.
  std::map<std::string, std::map<std::string, std::set<std::string>>> places;
  std::map<std::string, std::map<std::string, std::string>> isps;
  for (const Record& r : lines_) {
    places[strings_[r.country]][strings_[r.state]].insert(strings_[r.city]);
    // try_emplace keeps the ISP name of the first line seen for each country and ASN, and lines_
    // is in address order.
    isps[strings_[r.country]].try_emplace(strings_[r.asn], strings_[r.isp]);
  }
  // Falls back to the code itself when names has no entry, so a state code missing from
  // names.states is shown as its code.
  auto nameOf = [](const std::map<std::string, std::string>& table, const std::string& code) {
    const auto it = table.find(code);
    return it == table.end() ? code : it->second;
  };
  json area = json::array();
  for (const auto& [country, states] : places) {
    json stateList = json::array();
    for (const auto& [state, cities] : states) {
      json cityList = json::array();
      // Cities have no separate name table, so code and name carry the same text.
      for (const auto& city : cities) cityList.push_back({{"code", city}, {"name", city}});
      stateList.push_back({{"code", state}, {"name", nameOf(names.states, state)}, {"city_list", std::move(cityList)}});
    }
    area.push_back({{"code", country}, {"name", nameOf(names.countries, country)}, {"state_list", std::move(stateList)}});
  }
  json asn = json::object();
  for (const auto& [country, entries] : isps) {
    json list = json::array();
    // "code" first: the client names an entry after the value of its first key.
    for (const auto& [code, name] : entries) list.push_back(json::object({{"code", code}, {"name", name}}));
    asn[country] = std::move(list);
  }
  areaJson_ = std::move(area);
  asnJson_ = std::move(asn);
}

// A null result with unknown untouched means the field is not filtered (empty value). A null
// result with unknown set means the value has no key or no list, so no line can match.
const std::vector<std::uint32_t>* LineIndex::postingsFor(Field field, const std::string& value, bool* unknown) const {
  if (value.empty()) return nullptr;
  // The lookup folds ASCII case the same way addKey did, so "us" finds a key stored from "US".
  const auto key = keys_[field].find(lowerAscii(value));
  if (key == keys_[field].end()) {
    *unknown = true;
    return nullptr;
  }
  const auto list = postings_[field].find(key->second);
  if (list == postings_[field].end()) {
    *unknown = true;
    return nullptr;
  }
  return &list->second;
}

std::vector<std::uint32_t> LineIndex::query(const LineFilter& filter, std::uint64_t rotation) const {
  std::vector<std::uint32_t> found;
  // A zero count, an inverted address range or an empty pool gives an empty result.
  if (filter.num == 0 || filter.startIp > filter.endIp || lines_.empty()) return found;
  bool unknown = false;
  const std::vector<std::uint32_t>* lists[kFieldCount] = {
      postingsFor(kCountry, filter.country, &unknown), postingsFor(kState, filter.state, &unknown),
      postingsFor(kCity, filter.city, &unknown), postingsFor(kIsp, filter.isp, &unknown),
      postingsFor(kPostal, filter.postal, &unknown)};
  // A single unresolvable value empties the whole result rather than being ignored.
  if (unknown) return found;
  std::uint32_t wanted[kFieldCount] = {};
  const std::vector<std::uint32_t>* shortest = nullptr;
  for (int f = 0; f < kFieldCount; ++f) {
    if (!lists[f]) continue;
    // Every posting list is built by push_back, so a present list has at least one entry. Its
    // first line supplies the id the field must equal. ids follows Field order, with the ASN
    // standing in for kIsp.
    const Record& sample = lines_[lists[f]->front()];
    const std::uint32_t ids[kFieldCount] = {sample.country, sample.state, sample.city, sample.asn, sample.postal};
    wanted[f] = ids[f];
    // Walking the smallest list bounds the work; the other filtered fields are checked line by
    // line below.
    if (!shortest || lists[f]->size() < shortest->size()) shortest = lists[f];
  }
  // Range [lo, hi) of candidates within the address range.
  auto addressOf = [this](std::uint32_t pos) { return lines_[pos].ip; };
  std::size_t lo = 0, hi = 0;
  if (shortest) {
    // lo is the first entry with address >= startIp and hi is the first with address > endIp. For
    // addresses 10, 20, 30 and range 15..30, lo is 1 and hi is 3.
    lo = static_cast<std::size_t>(std::lower_bound(shortest->begin(), shortest->end(), filter.startIp,
                                                   [&](std::uint32_t pos, std::uint32_t ip) { return addressOf(pos) < ip; }) - shortest->begin());
    hi = static_cast<std::size_t>(std::upper_bound(shortest->begin(), shortest->end(), filter.endIp,
                                                   [&](std::uint32_t ip, std::uint32_t pos) { return ip < addressOf(pos); }) - shortest->begin());
  } else {
    // With no field filtered, lines_ is itself sorted by ip, so the same search runs on it and
    // each slot is directly a position.
    lo = static_cast<std::size_t>(std::lower_bound(lines_.begin(), lines_.end(), filter.startIp,
                                                   [](const Record& r, std::uint32_t ip) { return r.ip < ip; }) - lines_.begin());
    hi = static_cast<std::size_t>(std::upper_bound(lines_.begin(), lines_.end(), filter.endIp,
                                                   [](std::uint32_t ip, const Record& r) { return ip < r.ip; }) - lines_.begin());
  }
  if (lo >= hi) return found;
  const std::size_t count = hi - lo;
  // The walk wraps around the range. With count 5 and rotation 12, start is 2 and the walk visits
  // lo+2, lo+3, lo+4, lo, lo+1.
  const std::size_t start = static_cast<std::size_t>(rotation % count);
  // Stops after one full lap even if fewer than num lines matched.
  for (std::size_t k = 0; k < count && found.size() < filter.num; ++k) {
    const std::size_t slot = lo + (start + k) % count;
    const std::uint32_t pos = shortest ? (*shortest)[slot] : static_cast<std::uint32_t>(slot);
    const Record& r = lines_[pos];
    const std::uint32_t ids[kFieldCount] = {r.country, r.state, r.city, r.asn, r.postal};
    // Offline lines are skipped but still use up a step of the lap, so fewer than num positions
    // can come back.
    bool match = online_[pos].load(std::memory_order_relaxed) != 0;
    // Every filtered field must equal its wanted id; for the field that owns shortest this always
    // holds.
    for (int f = 0; f < kFieldCount && match; ++f) match = !lists[f] || ids[f] == wanted[f];
    if (match) found.push_back(pos);
  }
  return found;
}

// Exact, case-sensitive match on the serial.
std::optional<std::uint32_t> LineIndex::find(const std::string& sn) const {
  const auto it = snPositions_.find(sn);
  if (it == snPositions_.end()) return std::nullopt;
  return it->second;
}

LineView LineIndex::view(std::uint32_t pos) const {
  const Record& r = lines_[pos];
  LineView v;
  v.sn = sns_[pos];
  v.ip = std::to_string(r.ip >> 24) + "." + std::to_string((r.ip >> 16) & 0xFF) + "." + std::to_string((r.ip >> 8) & 0xFF) +
         "." + std::to_string(r.ip & 0xFF);
  v.country = strings_[r.country];
  v.state = strings_[r.state];
  v.city = strings_[r.city];
  v.postal = strings_[r.postal];
  v.isp = strings_[r.isp];
  v.asn = strings_[r.asn];
  v.continent = strings_[r.continent];
  v.serverRegion = strings_[r.region];
  v.exitSlot = r.slot;
  v.online = online_[pos].load(std::memory_order_relaxed) != 0;
  return v;
}

// Applies flags row by row under the database lock. Serials not in the index are ignored, and
// lines absent from the table keep their flag. A failure partway returns false, with the rows
// already read still applied.
bool refreshOnlineFlags(Database& db, LineIndex& index) {
  auto guard = db.lock();
  Statement s(db.handle(), "SELECT sn, online FROM lines");
  int rc = 0;
  while ((rc = s.step()) == SQLITE_ROW) {
    if (const auto pos = index.find(s.text(0))) index.setOnline(*pos, s.integer(1) != 0);
  }
  return rc == SQLITE_DONE;
}

}  // namespace orvex::service
