#pragma once
#include <string>

namespace orvex {

// Search criteria of one list or of the API link builder. Plain data, not
// JSON; everything empty when created.
struct FilterModel {
  std::string country;  // country code
  std::string state;    // state code
  std::string city;     // city code
  std::string isp;      // ISP code
  std::string ispName;  // what the ISP field shows
  std::string postal;
  std::string startIp;  // first address of an IP range
  std::string endIp;    // last address of an IP range
  std::string port;     // first port of the API link
  std::string num;      // number of proxies of the API link
  std::string dataType; // API link output: "txt" or "json"

  bool operator==(const FilterModel&) const = default;
};

}  // namespace orvex
