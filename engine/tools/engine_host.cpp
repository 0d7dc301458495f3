// orvex-engine-host: runs the engine library on its own, as the client would.
//   orvex-engine-host [--library PATH] [--user NAME] [--password-env VAR]
//                     [--machine-id ID] [--lan ADDR] [--control-port N]
//                     [--report-port N] [--begin-port N] [--port-count N]
// The password is read from the environment variable named by
// --password-env (default ORVEX_ENGINE_PASSWORD) so it never shows in the
// process list. Stops the engine on SIGINT or SIGTERM.
#include <dlfcn.h>
#include <signal.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

using InitFn = void (*)(const char*, const char*, const char*, std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                        const char*, std::int64_t, const char*, std::int64_t, std::int64_t, std::int64_t);
using ResetFn = void (*)();

int main(int argc, char** argv) {
  std::map<std::string, std::string> options{{"--library", ORVEX_ENGINE_LIBRARY},
                                             {"--user", ""},
                                             {"--password-env", "ORVEX_ENGINE_PASSWORD"},
                                             {"--machine-id", "engine-host"},
                                             {"--lan", ""},
                                             {"--control-port", "10234"},
                                             {"--report-port", "55555"},
                                             {"--begin-port", "30000"},
                                             {"--port-count", "50"}};
  for (int i = 1; i + 1 < argc; i += 2) {
    if (options.count(argv[i]) == 0) {
      std::fprintf(stderr, "unknown option %s\n", argv[i]);
      return 2;
    }
    options[argv[i]] = argv[i + 1];
  }
  const char* passwordValue = std::getenv(options["--password-env"].c_str());
  const std::string password = passwordValue != nullptr ? passwordValue : "";

  // Block the stop signals before the engine starts its threads, so only
  // sigwait below receives them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  void* library = dlopen(options["--library"].c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::fprintf(stderr, "cannot load %s: %s\n", options["--library"].c_str(), dlerror());
    return 1;
  }
  auto init = reinterpret_cast<InitFn>(dlsym(library, "InitS5Config"));
  auto reset = reinterpret_cast<ResetFn>(dlsym(library, "ResetS5Config"));
  if (init == nullptr || reset == nullptr) {
    std::fprintf(stderr, "entry points missing in %s\n", options["--library"].c_str());
    return 1;
  }
  const auto number = [&](const char* name) { return static_cast<std::int64_t>(std::strtoll(options[name].c_str(), nullptr, 10)); };
  init(options["--user"].c_str(), password.c_str(), options["--machine-id"].c_str(), number("--begin-port"),
       number("--port-count"), number("--control-port"), 0, options["--lan"].c_str(), number("--report-port"), "", 0, 0, 0);
  std::printf("engine running (pid %d)\n", static_cast<int>(getpid()));
  std::fflush(stdout);
  int received = 0;
  sigwait(&stopSignals, &received);
  reset();
  return 0;
}
