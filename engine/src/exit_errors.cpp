#include "exit_errors.hpp"

#include <asio/error.hpp>

namespace orvex::engine {

ReplyCode replyForExitError(const asio::error_code& error) {
  if (error == asio::error::network_unreachable) return ReplyCode::NetworkUnreachable;
  if (error == asio::error::host_unreachable || error == asio::error::host_not_found ||
      error == asio::error::host_not_found_try_again) {
    return ReplyCode::HostUnreachable;
  }
  if (error == asio::error::timed_out) return ReplyCode::TtlExpired;
  // A refused or vanished exit is the proxy's own failure, not the target's.
  return ReplyCode::GeneralFailure;
}

ReplyCode replyForExitCode(std::uint8_t code) {
  if (code >= 0x01 && code <= 0x08) return static_cast<ReplyCode>(code);
  return ReplyCode::GeneralFailure;
}

}  // namespace orvex::engine
