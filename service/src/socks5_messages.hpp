#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace orvex::service::socks5 {

// SOCKS5 (RFC 1928) with username/password authentication (RFC 1929), parsed
// from bytes received so far: no sockets here. Each parser reports Good with
// the bytes it used, NeedMore, or Bad.
enum class Parse { Good, NeedMore, Bad };

inline constexpr std::uint8_t kVersion = 5;
inline constexpr std::uint8_t kMethodUserPass = 0x02;
inline constexpr std::uint8_t kNoAcceptableMethod = 0xFF;
inline constexpr std::uint8_t kAuthVersion = 1;
inline constexpr std::uint8_t kCommandConnect = 1;

enum Reply : std::uint8_t {
  kSucceeded = 0,
  kGeneralFailure = 1,
  kNotAllowed = 2,
  kNetworkUnreachable = 3,
  kHostUnreachable = 4,
  kConnectionRefused = 5,
  kTtlExpired = 6,
  kCommandNotSupported = 7,
  kAddressTypeNotSupported = 8,
};

struct Greeting {
  std::vector<std::uint8_t> methods;
};
struct Credentials {
  std::string user;
  std::string pass;
};
struct Request {
  std::uint8_t command = 0;
  std::uint8_t addressType = 0;  // 1 IPv4, 3 domain, 4 IPv6
  std::string host;              // dotted/colon text or the domain name
  std::uint16_t port = 0;
};

Parse parseGreeting(std::string_view data, Greeting* out, std::size_t* used);
Parse parseCredentials(std::string_view data, Credentials* out, std::size_t* used);
// Bad with *reply set to the refusal to send (unsupported command or address type).
Parse parseRequest(std::string_view data, Request* out, std::size_t* used, Reply* reply);

std::string methodReply(std::uint8_t method);
std::string authReply(bool accepted);
// The reply to a request, with the bound address (IPv4 0.0.0.0:0 when unknown).
std::string requestReply(Reply reply, const std::string& boundIpv4 = "0.0.0.0", std::uint16_t boundPort = 0);
// The one place where connection failures become SOCKS5 reply codes.
Reply replyFor(const std::error_code& error);

}  // namespace orvex::service::socks5
