#pragma once
// Opens the engine library by path and finds its two entry points.
//
// The library is opened with dlopen and never closed: the engine keeps
// serving ports after the worker that started it has gone, and every later
// open of the same path reaches the same loaded instance.
#include <cstdint>
#include <string>
#include <variant>

namespace orvex {

// C linkage, thirteen arguments (see LinuxS5ProxyPlugin for their values).
using InitS5ConfigFunction = void (*)(const char* userName, const char* password, const char* machineId,
                                      std::int64_t beginPort, std::int64_t portNum, std::int64_t apiPort,
                                      std::int64_t reserved7, const char* innerIp, std::int64_t udpPort,
                                      const char* reserved10, std::int64_t reserved11, std::int64_t ipBalance,
                                      std::int64_t effectiveTime);
using ResetS5ConfigFunction = void (*)();

struct EngineLookupFailure {
  std::string message;  // names the path or the entry point and the loader's reason
};

// Opens `libraryPath` (if not open yet) and looks up `InitS5Config`.
std::variant<InitS5ConfigFunction, EngineLookupFailure> findInitS5Config(const std::string& libraryPath);
// Opens `libraryPath` (if not open yet) and looks up `ResetS5Config`.
std::variant<ResetS5ConfigFunction, EngineLookupFailure> findResetS5Config(const std::string& libraryPath);

}  // namespace orvex
