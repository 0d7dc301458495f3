/*
 * Sends lists of JSON entries as UDP datagrams of the form {"code":0,"data":[...]}, cutting a long
 * list into batches that each stay under kMaxDatagram. report sizes and groups the entries; send
 * opens a fresh socket for each datagram, sends it and closes it.
 */
#include "udp_reporter.hpp"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <orvex/common/logger.hpp>

namespace orvex::engine {
namespace {
// Stays below the 65507-byte UDP payload limit with room to spare.
constexpr std::size_t kMaxDatagram = 60000;
}  // namespace

bool UdpReporter::report(const std::vector<nlohmann::json>& entries) const {
  if (entries.empty()) return true;
  bool allSent = true;
  nlohmann::json batch = nlohmann::json::array();
  std::size_t batchBytes = 0;
  auto flush = [&] {
    if (batch.empty()) return;
    // send is evaluated before allSent, so later batches are still tried after a failed one while
    // the result stays false.
    allSent = send(nlohmann::json{{"code", 0}, {"data", batch}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)) && allSent;
    batch = nlohmann::json::array();
    batchBytes = 0;
  };
  for (const auto& entry : entries) {
    // Compact dump plus one byte for the comma between array elements; invalid UTF-8 is replaced
    // instead of throwing.
    const std::size_t size = entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).size() + 1;
    // 32 bytes are kept for the envelope: with 59950 bytes batched, a 40-byte entry gives 60022 >
    // 60000, so the batch is sent first. An entry too large on its own still goes out alone.
    if (batchBytes + size + 32 > kMaxDatagram) flush();
    batch.push_back(entry);
    batchBytes += size;
  }
  flush();
  return allSent;
}

bool UdpReporter::send(const std::string& text) const {
  if (port_ < 1 || port_ > 65535) {
    orvex::Logger::line("[engine] no report sent: report port " + std::to_string(port_) + " is out of range");
    return false;
  }
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(port_));
  if (inet_pton(AF_INET, address_.c_str(), &to.sin_addr) != 1) {
    orvex::Logger::line("[engine] no report sent: bad report address " + address_);
    return false;
  }
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    orvex::Logger::line(std::string("[engine] no report sent: ") + std::strerror(errno));
    return false;
  }
  const ssize_t sent = ::sendto(fd, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  // errno is saved before close, which may change it.
  const int error = errno;
  ::close(fd);
  // A short send counts as a failure.
  if (sent != static_cast<ssize_t>(text.size())) {
    orvex::Logger::line(std::string("[engine] report not sent: ") + std::strerror(error));
    return false;
  }
  return true;
}

}  // namespace orvex::engine
