/*
 * Parses and builds the SOCKS5 messages of RFC 1928 and the username/password exchange of RFC
 * 1929, for both the local-client side and the exit side. Each parser looks at the bytes buffered
 * so far and returns NeedMore until a whole message is present, Bad on a wrong version or
 * malformed field, or Good with the number of bytes consumed so the caller can drop them. The
 * client's request and the exit's reply end with the same ATYP, address and port, which
 * parseAddressTail reads and appendAddressTail writes. Encoders only append to the caller's
 * vector.
 */
#include "socks5_codec.hpp"

#include <arpa/inet.h>

#include <algorithm>

namespace orvex::engine {
namespace {

// Bytes an address of this type takes after ATYP, or 0 when it depends on a
// length byte (domain) or the type is unknown.
std::size_t fixedAddressLength(std::uint8_t addressType) {
  switch (addressType) {
    case socks5::kAtypIpv4: return 4;
    case socks5::kAtypIpv6: return 16;
    // The domain type also lands here and yields 0; both callers test for kAtypDomain before
    // asking for a fixed length.
    default: return 0;
  }
}

// Reads ATYP, address and port starting at data[offset]. Shared by the
// request (from clients) and the reply (from exits), which have the same tail.
struct AddressTail {
  ParseStatus status = ParseStatus::NeedMore;
  // Index one past the port's second byte, set only when status is Good; callers report it as the
  // bytes consumed.
  std::size_t end = 0;
  Target target;
  // Set only with Bad, when ATYP is neither IPv4, IPv6 nor domain, so parseRequest can answer
  // AddressTypeNotSupported instead of GeneralFailure.
  bool unknownType = false;
};

AddressTail parseAddressTail(Bytes data, std::size_t offset) {
  AddressTail tail;
  if (data.size() <= offset) return tail;
  const std::uint8_t atyp = data[offset];
  tail.target.addressType = atyp;
  std::size_t addressStart = offset + 1;
  std::size_t addressLength = 0;
  if (atyp == socks5::kAtypDomain) {
    if (data.size() <= addressStart) return tail;
    addressLength = data[addressStart];
    // A zero-length domain names no host and is Bad, with unknownType left false.
    if (addressLength == 0) {
      tail.status = ParseStatus::Bad;
      return tail;
    }
    ++addressStart;
  } else {
    addressLength = fixedAddressLength(atyp);
    if (addressLength == 0) {
      tail.status = ParseStatus::Bad;
      tail.unknownType = true;
      return tail;
    }
  }
  // For a domain "example.com" after ATYP at offset 3, addressStart is 5 and end is 5 + 11 + 2 =
  // 18; for IPv4 it is 4 + 4 + 2 = 10.
  const std::size_t end = addressStart + addressLength + 2;
  // Nothing is copied until the whole tail is buffered, so a partial read leaves the target empty
  // apart from addressType.
  if (data.size() < end) return tail;
  if (atyp == socks5::kAtypDomain) {
    tail.target.domain.assign(reinterpret_cast<const char*>(data.data() + addressStart), addressLength);
  } else {
    // IPv4 fills only the first 4 of the 16 bytes; the rest stay zero from value-initialisation.
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(addressStart), addressLength, tail.target.address.begin());
  }
  // Port is big-endian: bytes 0x01 0xBB give 443.
  tail.target.port = static_cast<std::uint16_t>((data[end - 2] << 8) | data[end - 1]);
  tail.status = ParseStatus::Good;
  tail.end = end;
  return tail;
}

void appendAddressTail(std::vector<std::uint8_t>& out, const Target& target) {
  out.push_back(target.addressType);
  if (target.addressType == socks5::kAtypDomain) {
    out.push_back(static_cast<std::uint8_t>(target.domain.size()));
    out.insert(out.end(), target.domain.begin(), target.domain.end());
  } else {
    const std::size_t length = fixedAddressLength(target.addressType);
    // Copies 4 or 16 bytes; for an unknown type the length is 0 and only ATYP and port are
    // written.
    out.insert(out.end(), target.address.begin(), target.address.begin() + static_cast<std::ptrdiff_t>(length));
  }
  out.push_back(static_cast<std::uint8_t>(target.port >> 8));
  out.push_back(static_cast<std::uint8_t>(target.port & 0xFF));
}

}  // namespace

std::string Target::describe() const {
  char text[INET6_ADDRSTRLEN] = {};
  std::string host;
  if (addressType == socks5::kAtypIpv4) {
    inet_ntop(AF_INET, address.data(), text, sizeof text);
    host = text;
  } else if (addressType == socks5::kAtypIpv6) {
    inet_ntop(AF_INET6, address.data(), text, sizeof text);
    // IPv6 is bracketed so the port's colon stays distinct, giving "[::1]:80".
    host = std::string("[") + text + "]";
  } else {
    host = domain;
  }
  return host + ":" + std::to_string(port);
}

GreetingResult parseGreeting(Bytes data) {
  GreetingResult result;
  if (data.empty()) return result;
  // The version is checked on the first byte, so a non-SOCKS5 client is refused without waiting
  // for more.
  if (data[0] != socks5::kVersion) {
    result.status = ParseStatus::Bad;
    return result;
  }
  if (data.size() < 2) return result;
  const std::size_t methods = data[1];
  if (methods == 0) {
    result.status = ParseStatus::Bad;
    return result;
  }
  // With NMETHODS 2 the greeting is 4 bytes; with 3 buffered it stays NeedMore.
  if (data.size() < 2 + methods) return result;
  // Only no-authentication is looked for; if absent, offersNoAuth stays false and the caller
  // decides the refusal.
  for (std::size_t i = 0; i < methods; ++i) {
    if (data[2 + i] == socks5::kMethodNoAuth) result.offersNoAuth = true;
  }
  result.status = ParseStatus::Good;
  result.consumed = 2 + methods;
  return result;
}

RequestResult parseRequest(Bytes data) {
  RequestResult result;
  if (data.empty()) return result;
  if (data[0] != socks5::kVersion) {
    result.status = ParseStatus::Bad;
    return result;
  }
  if (data.size() < 3) return result;
  if (data[2] != 0x00) {  // reserved byte must be zero
    result.status = ParseStatus::Bad;
    return result;
  }
  // The address must be read in full even for commands we refuse, so the
  // refusal is sent only for a complete, well-formed request.
  AddressTail tail = parseAddressTail(data, 3);
  if (tail.status == ParseStatus::NeedMore) return result;
  if (tail.status == ParseStatus::Bad) {
    result.status = ParseStatus::Bad;
    // Unknown ATYP maps to AddressTypeNotSupported; an empty domain maps to GeneralFailure.
    result.failure = tail.unknownType ? ReplyCode::AddressTypeNotSupported : ReplyCode::GeneralFailure;
    return result;
  }
  // Any command but CONNECT, such as BIND or UDP ASSOCIATE, gets CommandNotSupported.
  if (data[1] != socks5::kCmdConnect) {
    result.status = ParseStatus::Bad;
    result.failure = ReplyCode::CommandNotSupported;
    return result;
  }
  result.status = ParseStatus::Good;
  // Only the request is consumed; bytes the client sent after it stay in the caller's buffer.
  result.consumed = tail.end;
  result.target = std::move(tail.target);
  return result;
}

MethodChoiceResult parseMethodChoice(Bytes data) {
  MethodChoiceResult result;
  if (data.empty()) return result;
  if (data[0] != socks5::kVersion) {
    result.status = ParseStatus::Bad;
    return result;
  }
  if (data.size() < 2) return result;
  result.status = ParseStatus::Good;
  result.consumed = 2;
  // The method byte is returned as is, including kMethodNone; judging it is left to the caller.
  result.method = data[1];
  return result;
}

AuthResult parseAuthReply(Bytes data) {
  AuthResult result;
  if (data.empty()) return result;
  if (data[0] != 0x01) {  // RFC 1929 sub-negotiation version
    result.status = ParseStatus::Bad;
    return result;
  }
  if (data.size() < 2) return result;
  result.status = ParseStatus::Good;
  result.consumed = 2;
  // Any status byte other than 0x00 counts as a rejection.
  result.accepted = data[1] == 0x00;
  return result;
}

ReplyResult parseReply(Bytes data) {
  ReplyResult result;
  if (data.empty()) return result;
  if (data[0] != socks5::kVersion) {
    result.status = ParseStatus::Bad;
    return result;
  }
  if (data.size() < 3) return result;
  // Unlike parseRequest, the reserved byte is not checked; the bound address is parsed only to
  // learn the reply's length and is not kept.
  AddressTail tail = parseAddressTail(data, 3);
  if (tail.status == ParseStatus::NeedMore) return result;
  if (tail.status == ParseStatus::Bad) {
    result.status = ParseStatus::Bad;
    return result;
  }
  result.status = ParseStatus::Good;
  result.consumed = tail.end;
  // The raw REP byte is returned; 0x00 means success, as in ReplyCode.
  result.code = data[1];
  return result;
}

void appendMethodChoice(std::vector<std::uint8_t>& out, std::uint8_t method) {
  out.push_back(socks5::kVersion);
  out.push_back(method);
}

void appendReply(std::vector<std::uint8_t>& out, ReplyCode code) {
  // The bound address is the exit's business; clients of CONNECT ignore it.
  const std::uint8_t reply[] = {socks5::kVersion, static_cast<std::uint8_t>(code), 0x00, socks5::kAtypIpv4, 0, 0, 0, 0, 0, 0};
  // Always 10 bytes: VER, REP, RSV, ATYP IPv4, four zero address bytes and a zero port.
  out.insert(out.end(), std::begin(reply), std::end(reply));
}

void appendGreeting(std::vector<std::uint8_t>& out, bool withCredential) {
  out.push_back(socks5::kVersion);
  // Exactly one method is offered: username/password when a credential is given, otherwise no
  // authentication.
  out.push_back(1);
  out.push_back(withCredential ? socks5::kMethodUserPass : socks5::kMethodNoAuth);
}

bool appendUserPassAuth(std::vector<std::uint8_t>& out, const std::string& user, const std::string& password) {
  // An empty user is refused while an empty password is accepted; on false nothing has been
  // appended.
  if (user.empty() || user.size() > 255 || password.size() > 255) return false;
  out.push_back(0x01);
  out.push_back(static_cast<std::uint8_t>(user.size()));
  out.insert(out.end(), user.begin(), user.end());
  out.push_back(static_cast<std::uint8_t>(password.size()));
  out.insert(out.end(), password.begin(), password.end());
  return true;
}

void appendConnectRequest(std::vector<std::uint8_t>& out, const Target& target) {
  out.push_back(socks5::kVersion);
  out.push_back(socks5::kCmdConnect);
  // Reserved byte zero, as parseRequest demands of local clients.
  out.push_back(0x00);
  appendAddressTail(out, target);
}

}  // namespace orvex::engine
