#include "orvex/bridge/engine_library.hpp"

#include <dlfcn.h>

namespace orvex {
namespace {

std::variant<void*, EngineLookupFailure> findSymbol(const std::string& libraryPath, const char* name) {
  if (libraryPath.empty()) return EngineLookupFailure{"engine library path is not set"};
  // RTLD_NOW: an engine with unresolved symbols fails here, with a reason,
  // instead of crashing later inside a worker. The handle is deliberately
  // leaked: the library stays loaded for the rest of the process.
  void* handle = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    return EngineLookupFailure{"cannot open engine library " + libraryPath + ": " +
                               (reason != nullptr ? reason : "unknown reason")};
  }
  dlerror();  // clear, so a stale message is not taken for this lookup's
  void* symbol = dlsym(handle, name);
  if (symbol == nullptr) {
    const char* reason = dlerror();
    return EngineLookupFailure{std::string("engine library ") + libraryPath + " has no " + name + ": " +
                               (reason != nullptr ? reason : "symbol is null")};
  }
  return symbol;
}

template <typename Function>
std::variant<Function, EngineLookupFailure> findFunction(const std::string& libraryPath, const char* name) {
  auto found = findSymbol(libraryPath, name);
  if (auto* failure = std::get_if<EngineLookupFailure>(&found)) return *failure;
  // POSIX guarantees that a data pointer from dlsym converts to a function
  // pointer; the cast is the documented way to call it.
  return reinterpret_cast<Function>(std::get<void*>(found));
}

}  // namespace

std::variant<InitS5ConfigFunction, EngineLookupFailure> findInitS5Config(const std::string& libraryPath) {
  return findFunction<InitS5ConfigFunction>(libraryPath, "InitS5Config");
}

std::variant<ResetS5ConfigFunction, EngineLookupFailure> findResetS5Config(const std::string& libraryPath) {
  return findFunction<ResetS5ConfigFunction>(libraryPath, "ResetS5Config");
}

}  // namespace orvex
