#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orvex::engine {

// SOCKS5 wire format (RFC 1928 and RFC 1929), both as the server facing local
// clients and as the client of an exit. The parsers hold no sockets: they
// look at the bytes received so far and say good / bad / need more, so a
// message split over any number of reads parses the same.

enum class ParseStatus { NeedMore, Good, Bad };

namespace socks5 {
inline constexpr std::uint8_t kVersion = 5;
inline constexpr std::uint8_t kMethodNoAuth = 0x00;
inline constexpr std::uint8_t kMethodUserPass = 0x02;
inline constexpr std::uint8_t kMethodNone = 0xFF;
inline constexpr std::uint8_t kCmdConnect = 0x01;
inline constexpr std::uint8_t kAtypIpv4 = 0x01;
inline constexpr std::uint8_t kAtypDomain = 0x03;
inline constexpr std::uint8_t kAtypIpv6 = 0x04;
// Longest messages: greeting 2+255, request 4+1+255+2, reply the same.
inline constexpr std::size_t kMaxMessage = 262;
}  // namespace socks5

// Reply codes of RFC 1928, section 6.
enum class ReplyCode : std::uint8_t {
  Succeeded = 0x00,
  GeneralFailure = 0x01,
  NotAllowed = 0x02,
  NetworkUnreachable = 0x03,
  HostUnreachable = 0x04,
  ConnectionRefused = 0x05,
  TtlExpired = 0x06,
  CommandNotSupported = 0x07,
  AddressTypeNotSupported = 0x08,
};

// Where a client wants to go, kept in wire form so it can be passed on to the
// exit unchanged.
struct Target {
  std::uint8_t addressType = socks5::kAtypIpv4;
  std::array<std::uint8_t, 16> address{};  // IPv4 (4 bytes) or IPv6 (16 bytes)
  std::string domain;                      // for kAtypDomain, 1..255 bytes
  std::uint16_t port = 0;

  std::string describe() const;  // for logs: "1.2.3.4:80", "[::1]:80", "host:80"
};

struct GreetingResult {
  ParseStatus status = ParseStatus::NeedMore;
  std::size_t consumed = 0;
  bool offersNoAuth = false;
};

struct RequestResult {
  ParseStatus status = ParseStatus::NeedMore;
  std::size_t consumed = 0;
  // Set when status is Bad and the client deserves a reply before closing.
  ReplyCode failure = ReplyCode::GeneralFailure;
  Target target;
};

struct MethodChoiceResult {
  ParseStatus status = ParseStatus::NeedMore;
  std::size_t consumed = 0;
  std::uint8_t method = socks5::kMethodNone;
};

struct AuthResult {
  ParseStatus status = ParseStatus::NeedMore;
  std::size_t consumed = 0;
  bool accepted = false;
};

struct ReplyResult {
  ParseStatus status = ParseStatus::NeedMore;
  std::size_t consumed = 0;
  std::uint8_t code = 0xFF;
};

using Bytes = std::span<const std::uint8_t>;

// Local client side.
GreetingResult parseGreeting(Bytes data);
RequestResult parseRequest(Bytes data);
// Exit side.
MethodChoiceResult parseMethodChoice(Bytes data);
AuthResult parseAuthReply(Bytes data);
ReplyResult parseReply(Bytes data);

// Encoders append to `out` (which callers size once; no per-byte growth).
void appendMethodChoice(std::vector<std::uint8_t>& out, std::uint8_t method);
void appendReply(std::vector<std::uint8_t>& out, ReplyCode code);
void appendGreeting(std::vector<std::uint8_t>& out, bool withCredential);
// False when user or password is longer than the 255 bytes RFC 1929 allows.
bool appendUserPassAuth(std::vector<std::uint8_t>& out, const std::string& user, const std::string& password);
void appendConnectRequest(std::vector<std::uint8_t>& out, const Target& target);

}  // namespace orvex::engine
