/*
 * Builds one complete JSON object per record type, as the service or the store would send it, for
 * tests to read back or alter. Each function returns a new object, so a caller can change its copy
 * without affecting other tests. The port-forward sample nests the line, today, favourite and used
 * samples, so a change to any of those also changes it.
 */
#pragma once
// Complete JSON samples of each record, as the service or the store sends
// them, shared by the reader and writer tests.
#include <nlohmann/json.hpp>

namespace orvex::test {

// Every login-info member is present, with ip_nums and level as integers and total_money as a
// fractional number.
inline nlohmann::json loginInfoSample() {
  return {{"email", "a@example.com"}, {"username", "alice"}, {"pwd", "c2NyYW1ibGVk"},
          {"ip_nums", 12},           {"areas", "US,DE"},    {"level", 3},
          {"total_money", 12.5}};
}

// expireTime is an integer here, while ping and postal are texts made of digits.
inline nlohmann::json lineSample() {
  return {{"ip", "203.0.113.7"}, {"code", "US"},        {"ping", "45"},
          {"country", "US"},     {"city", "Austin"},    {"isp", "ExampleNet"},
          {"sn", "sn-1"},        {"server", "srv-1"},   {"postal", "73301"},
          {"state", "TX"},       {"forward", "fwd"},    {"expireTime", 1700000000},
          {"continent", "NA"},   {"server_region", "us-south"}};
}

// bind_time is a text of digits and expire_time a fractional number, so readers see both forms;
// type is an integer and usable a boolean.
inline nlohmann::json todaySample() {
  return {{"sn", "sn-2"},          {"server", "srv-2"},      {"ip", "198.51.100.4"},
          {"bind_time", "1700000123"}, {"country", "DE"},    {"state", "BE"},
          {"city", "Berlin"},      {"postal", "10115"},      {"username", "alice"},
          {"name", "line"},        {"continent", "EU"},      {"iso", "DE"},
          {"server_ip", "192.0.2.1"}, {"session_id", "sess"}, {"type", 1},
          {"status", "Online"},    {"ping", "61"},           {"usable", true},
          {"code", "DE"},          {"area", "Mitte"},        {"isp", "ExampleTel"},
          {"online", "1"},         {"forward", "fw"},        {"expire_time", 1700021723.5},
          {"server_region", "eu-central"}};
}

// Unlike the today sample, bind_time is an integer, there is no usable or expire_time, and remark
// is present.
inline nlohmann::json favoriteSample() {
  return {{"sn", "sn-3"},      {"server", "srv-3"},   {"ip", "192.0.2.44"},
          {"country", "VN"},   {"state", "HN"},       {"city", "Hanoi"},
          {"postal", "100000"}, {"ping", "33"},       {"bind_time", 1700000999},
          {"username", "bob"}, {"name", "fav"},       {"continent", "AS"},
          {"iso", "VN"},       {"server_ip", "192.0.2.2"}, {"session_id", "s2"},
          {"type", 3},         {"status", "Offline"}, {"area", "Ba Dinh"},
          {"isp", "ExampleMobile"}, {"online", "0"},  {"forward", "f"},
          {"remark", "office"}, {"server_region", "ap"}};
}

// expire_time and create_time are texts of digits, while expired and is_expire are integers.
inline nlohmann::json usedSample() {
  return {{"id", 9},           {"code", "ID"},          {"ip", "203.0.113.99"},
          {"country", "ID"},   {"ping", "70"},          {"state", "JK"},
          {"city", "Jakarta"}, {"expire_time", "1700009999"}, {"expired", 0},
          {"is_expire", 0},    {"create_time", "1700000000"}, {"forward", "x"}};
}

// Each nested member holds a full sample object rather than null, so the reader must validate all
// four nested records.
inline nlohmann::json portForwardSample() {
  return {{"type", 2},
          {"port", "30001"},
          {"bindIP", "198.51.100.4"},
          {"city", "Berlin"},
          {"lineModel", lineSample()},
          {"todayListModel", todaySample()},
          {"favoriteListModel", favoriteSample()},
          {"usedListModel", usedSample()}};
}

}  // namespace orvex::test
