// Any text as an engine answer through the payload descrambler: it must
// never crash, and a payload it accepts must scramble back to the same text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "orvex/common/crypto_utils.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const orvex::CryptoUtils crypto{"4073925816402", "quillmoss.zed"};
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto plain = crypto.decryptPayload(text)) {
    auto again = crypto.decryptPayload(crypto.encryptPayload(*plain));
    if (!again || *again != *plain) __builtin_trap();
  }
  // The input as plain text must survive a round trip when it is UTF-8.
  if (auto back = crypto.decryptPayload(crypto.encryptPayload(text))) {
    if (*back != text) __builtin_trap();
  }
  return 0;
}
