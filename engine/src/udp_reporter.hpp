#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace orvex::engine {

// Tells the client which proxies the extraction link handed out: UTF-8 JSON
// {"code":0,"data":[...]} datagrams to its report port. A list too long for
// one datagram goes out as several reports, each a valid message by itself.
class UdpReporter {
 public:
  UdpReporter(std::string address, std::int64_t port) : address_(std::move(address)), port_(port) {}
  // False (and logged) when nothing could be sent.
  bool report(const std::vector<nlohmann::json>& entries) const;

 private:
  bool send(const std::string& text) const;
  std::string address_;
  std::int64_t port_;
};

}  // namespace orvex::engine
