#pragma once
// Reads the stand-in engine library's call records through the loader, the
// same way the bridge reaches the library.
#include <dlfcn.h>

#include <string>

namespace orvex::testing {

class FakeEngineProbe {
 public:
  FakeEngineProbe() : handle_(dlopen(ORVEX_FAKE_ENGINE_PATH, RTLD_NOW | RTLD_LOCAL)) {}
  bool loaded() const { return handle_ != nullptr; }
  std::string lastInit() const { return call<const char* (*)()>("FakeEngineLastInit")(); }
  int initCount() const { return call<int (*)()>("FakeEngineInitCount")(); }
  int resetCount() const { return call<int (*)()>("FakeEngineResetCount")(); }

 private:
  template <typename Function>
  Function call(const char* name) const {
    return reinterpret_cast<Function>(dlsym(handle_, name));
  }
  void* handle_;
};

}  // namespace orvex::testing
