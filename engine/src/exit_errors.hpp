#pragma once
#include <asio/error_code.hpp>
#include <cstdint>

#include "socks5_codec.hpp"

namespace orvex::engine {

// The one place where failures on the way to an exit become the SOCKS5 reply
// the local client sees.
ReplyCode replyForExitError(const asio::error_code& error);
// An exit's own refusal is passed on; codes outside RFC 1928 become a
// general failure.
ReplyCode replyForExitCode(std::uint8_t code);

}  // namespace orvex::engine
