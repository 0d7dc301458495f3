/*
 * Builds repeatable today-list records for the benchmarks. Fields that depend on the index keep
 * each record distinct, and every other field is fixed.
 */
#pragma once
// Realistic records for the benchmarks.
#include <string>

#include "orvex/records/today_list_model.hpp"

namespace orvex::bench {

inline TodayListModel sampleToday(int i) {
  TodayListModel r;
  r.sn = "sn-" + std::to_string(i);
  r.server = "gw-" + std::to_string(i % 37) + ".example.net";
  r.ip = "198.51." + std::to_string(i / 256 % 256) + "." + std::to_string(i % 256);
  r.bindTime = std::to_string(1700000000 + i);
  r.country = "US";
  r.state = "TX";
  r.city = "Austin";
  r.postal = "73301";
  r.username = "alice";
  r.status = "Online";
  r.ping = std::to_string(30 + i % 68);
  r.usable = true;
  r.isp = "Example Broadband";
  r.expireTime = 1700021600.0 + i;
  return r;
}

}  // namespace orvex::bench
