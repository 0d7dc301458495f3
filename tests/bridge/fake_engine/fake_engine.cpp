// A stand-in engine library: records the calls it gets so the tests can
// check what the bridge passes across the C boundary.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace {
// Guards lastInit, which InitS5Config writes and FakeEngineLastInit copies out.
std::mutex mutex;
std::string lastInit;
// The call counters are atomics and are read without the lock.
std::atomic<int> inits{0};
std::atomic<int> resets{0};
}  // namespace

extern "C" {

// Joins all 13 arguments into one "|"-separated string in parameter order, numbers in decimal,
// which the engine tests compare whole.
__attribute__((visibility("default"))) void InitS5Config(const char* userName, const char* password,
                                                         const char* machineId, std::int64_t beginPort,
                                                         std::int64_t portNum, std::int64_t apiPort,
                                                         std::int64_t reserved7, const char* innerIp,
                                                         std::int64_t udpPort, const char* reserved10,
                                                         std::int64_t reserved11, std::int64_t ipBalance,
                                                         std::int64_t effectiveTime) {
  std::string text = std::string(userName) + "|" + password + "|" + machineId + "|" + std::to_string(beginPort) +
                     "|" + std::to_string(portNum) + "|" + std::to_string(apiPort) + "|" +
                     std::to_string(reserved7) + "|" + innerIp + "|" + std::to_string(udpPort) + "|" + reserved10 +
                     "|" + std::to_string(reserved11) + "|" + std::to_string(ipBalance) + "|" +
                     std::to_string(effectiveTime);
  // The string is built before locking, so only the store and the count run under the lock.
  std::lock_guard<std::mutex> lock(mutex);
  lastInit = text;
  ++inits;
}

__attribute__((visibility("default"))) void ResetS5Config() { ++resets; }

// Read back by the tests through dlsym on the same loaded library.
__attribute__((visibility("default"))) const char* FakeEngineLastInit() {
  // A per-thread copy keeps the returned pointer valid after the lock is released, until that
  // thread calls again.
  static thread_local std::string copy;
  std::lock_guard<std::mutex> lock(mutex);
  copy = lastInit;
  return copy.c_str();
}
__attribute__((visibility("default"))) int FakeEngineInitCount() { return inits.load(); }
__attribute__((visibility("default"))) int FakeEngineResetCount() { return resets.load(); }
}
