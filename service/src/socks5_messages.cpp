/*
 * Decodes the client side of a SOCKS5 handshake from a byte buffer and encodes the server's
 * replies. A caller feeds each parser the unconsumed bytes in protocol order (greeting, then
 * credentials, then request), advancing by *used after Good and waiting for more data after
 * NeedMore. The greeting and credential parsers write their output and *used only on Good;
 * parseRequest fills fields as it goes and also sets *used for a complete request whose command is
 * refused. replyFor turns socket errors into the code that requestReply puts on the wire.
 */
#include "socks5_messages.hpp"

#include <arpa/inet.h>

#include <asio/error.hpp>

namespace orvex::service::socks5 {

namespace {

std::uint8_t byteAt(std::string_view data, std::size_t i) { return static_cast<std::uint8_t>(data[i]); }

}  // namespace

Parse parseGreeting(std::string_view data, Greeting* out, std::size_t* used) {
  // Two header bytes, the version and the method count, are needed first, and a count of zero is
  // Bad. Example: 05 02 00 02 gives total 4 and methods {0, 2}.
  if (data.size() < 2) return Parse::NeedMore;
  if (byteAt(data, 0) != kVersion || byteAt(data, 1) == 0) return Parse::Bad;
  const std::size_t total = 2 + byteAt(data, 1);
  if (data.size() < total) return Parse::NeedMore;
  out->methods.assign(data.begin() + 2, data.begin() + static_cast<std::ptrdiff_t>(total));
  *used = total;
  return Parse::Good;
}

Parse parseCredentials(std::string_view data, Credentials* out, std::size_t* used) {
  if (data.size() < 2) return Parse::NeedMore;
  if (byteAt(data, 0) != kAuthVersion) return Parse::Bad;
  // The layout is version, user length, user, password length, password. For user "ab" and
  // password "xyz" the buffer is 01 02 a b 03 x y z, so total is 3 + 2 + 3 = 8.
  const std::size_t userLength = byteAt(data, 1);
  // This check also guarantees that the password length byte at 2 + userLength is inside the
  // buffer.
  if (data.size() < 3 + userLength) return Parse::NeedMore;
  const std::size_t passLength = byteAt(data, 2 + userLength);
  const std::size_t total = 3 + userLength + passLength;
  if (data.size() < total) return Parse::NeedMore;
  out->user.assign(data.substr(2, userLength));
  out->pass.assign(data.substr(3 + userLength, passLength));
  *used = total;
  return Parse::Good;
}

Parse parseRequest(std::string_view data, Request* out, std::size_t* used, Reply* reply) {
  *reply = kGeneralFailure;
  if (data.size() < 5) return Parse::NeedMore;
  if (byteAt(data, 0) != kVersion || byteAt(data, 2) != 0) return Parse::Bad;
  out->command = byteAt(data, 1);
  out->addressType = byteAt(data, 3);
  std::size_t addressLength = 0;
  std::size_t offset = 4;
  switch (out->addressType) {
    case 1: addressLength = 4; break;
    case 4: addressLength = 16; break;
    // A domain name carries its own length byte, which moves the address start from 4 to 5; at
    // least 5 bytes are already known to be present.
    case 3:
      addressLength = byteAt(data, 4);
      offset = 5;
      if (addressLength == 0) return Parse::Bad;
      break;
    default:
      *reply = kAddressTypeNotSupported;
      return Parse::Bad;
  }
  // Address plus two port bytes: an IPv4 request is 4 + 4 + 2 = 10 bytes.
  const std::size_t total = offset + addressLength + 2;
  if (data.size() < total) return Parse::NeedMore;
  const std::string_view address = data.substr(offset, addressLength);
  if (out->addressType == 3) {
    out->host.assign(address);
  } else {
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(out->addressType == 1 ? AF_INET : AF_INET6, address.data(), text, sizeof text);
    out->host = text;
  }
  // The port is big-endian, so the bytes 01 BB give 443.
  out->port = static_cast<std::uint16_t>((byteAt(data, offset + addressLength) << 8) | byteAt(data, offset + addressLength + 1));
  *used = total;
  if (out->command != kCommandConnect) {
    *reply = kCommandNotSupported;
    return Parse::Bad;
  }
  return Parse::Good;
}

std::string methodReply(std::uint8_t method) { return std::string{static_cast<char>(kVersion), static_cast<char>(method)}; }

std::string authReply(bool accepted) {
  return std::string{static_cast<char>(kAuthVersion), static_cast<char>(accepted ? 0 : 1)};
}

std::string requestReply(Reply reply, const std::string& boundIpv4, std::uint16_t boundPort) {
  in_addr address{};
  // A bound address that is not dotted IPv4 text is sent as 0.0.0.0.
  if (inet_pton(AF_INET, boundIpv4.c_str(), &address) != 1) address.s_addr = 0;
  // Address type 1 is always used, so every reply is 10 bytes: 4 header bytes, 4 address bytes and
  // 2 port bytes.
  std::string out{static_cast<char>(kVersion), static_cast<char>(reply), 0, 1};
  out.append(reinterpret_cast<const char*>(&address.s_addr), 4);  // already network order
  out.push_back(static_cast<char>(boundPort >> 8));
  out.push_back(static_cast<char>(boundPort & 0xFF));
  return out;
}

Reply replyFor(const std::error_code& error) {
  if (!error) return kSucceeded;
  if (error == asio::error::connection_refused) return kConnectionRefused;
  if (error == asio::error::network_unreachable) return kNetworkUnreachable;
  if (error == asio::error::host_unreachable || error == asio::error::host_not_found ||
      error == asio::error::host_not_found_try_again) {
    return kHostUnreachable;
  }
  // Both a timeout and a cancelled connect attempt are reported as TTL expired.
  if (error == asio::error::timed_out || error == asio::error::operation_aborted) return kTtlExpired;
  return kGeneralFailure;
}

}  // namespace orvex::service::socks5
