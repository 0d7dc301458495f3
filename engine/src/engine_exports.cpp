// The library's only entry points, with C linkage as the client looks them
// up by name. No exception may leave them.
#include <cstdint>
#include <exception>
#include <orvex/common/logger.hpp>

#include "engine_runtime.hpp"

// extern "C" keeps the names unmangled, and default visibility exports them even when the library
// is built with hidden visibility.
#define ORVEX_ENGINE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// A null pointer from the caller becomes an empty string, because building a std::string from a
// null pointer is undefined.
std::string textOrEmpty(const char* text) { return text == nullptr ? std::string() : std::string(text); }

}  // namespace

// The parameter order is fixed by the caller's lookup; the reserved parameters are accepted and
// ignored only to keep that signature.
ORVEX_ENGINE_EXPORT void InitS5Config(const char* userName, const char* password, const char* machineId,
                                      std::int64_t beginPort, std::int64_t portCount, std::int64_t controlPort,
                                      std::int64_t /*reserved7*/, const char* lanAddress, std::int64_t reportPort,
                                      const char* /*reserved10*/, std::int64_t /*reserved11*/, std::int64_t ipBalance,
                                      std::int64_t effectiveTime) {
  try {
    orvex::engine::EngineConfig config;
    config.userName = textOrEmpty(userName);
    config.password = textOrEmpty(password);
    config.machineId = textOrEmpty(machineId);
    config.beginPort = beginPort;
    config.portCount = portCount;
    config.controlPort = controlPort;
    config.lanAddress = textOrEmpty(lanAddress);
    config.reportPort = reportPort;
    config.ipBalance = ipBalance;
    config.effectiveTime = effectiveTime;
    // start first stops any engine that is already running, so calling InitS5Config again restarts
    // with the new values.
    orvex::engine::EngineRuntime::instance().start(std::move(config));
  } catch (const std::exception& e) {
    // The caller gets no result back, so a failed start shows only in the log.
    orvex::Logger::line(std::string("[engine] start failed: ") + e.what());
  } catch (...) {
    orvex::Logger::line("[engine] start failed: unknown error");
  }
}

ORVEX_ENGINE_EXPORT void ResetS5Config() {
  try {
    // Safe to call when nothing runs, because stopLocked returns at once without workers.
    orvex::engine::EngineRuntime::instance().stop();
  } catch (const std::exception& e) {
    orvex::Logger::line(std::string("[engine] stop failed: ") + e.what());
  } catch (...) {
    orvex::Logger::line("[engine] stop failed: unknown error");
  }
}
