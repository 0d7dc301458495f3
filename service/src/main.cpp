// orvex-service: the reference service (serve) and its admin command line.
#include <csignal>
#include <iostream>
#include <pthread.h>
#include <variant>

#include "admin_cli.hpp"
#include "service_app.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // The admin subcommand takes over before any serve flag is parsed and receives the remaining
  // arguments.
  if (!args.empty() && args[0] == "admin") return orvex::service::runAdmin({args.begin() + 1, args.end()});
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << orvex::service::serveUsage();
    return 0;
  }
  auto parsed = orvex::service::parseServeFlags(args);
  // A flag problem prints the message and the usage text, then exits with status 2; a start
  // failure below exits with 1.
  if (auto* problem = std::get_if<std::string>(&parsed)) {
    std::cerr << "orvex-service: " << *problem << "\n" << orvex::service::serveUsage();
    return 2;
  }
  // Signals are taken by sigwait below; every thread started later inherits the mask.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  // Blocking these signals before ServiceApp starts any thread keeps SIGTERM and SIGINT from
  // landing on a worker, so only sigwait receives them.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // With SIGPIPE ignored, a write to a closed connection fails with an error instead of ending the
  // process.
  std::signal(SIGPIPE, SIG_IGN);

  const auto& options = std::get<orvex::service::ServiceOptions>(parsed);
  orvex::service::ServiceApp app(options);
  std::cout << "orvex-service: preparing " << options.dataDir << " (the first start generates the line pool)" << std::endl;
  std::string error;
  if (!app.start(&error)) {
    std::cerr << "orvex-service: " << error << "\n";
    return 1;
  }
  const auto& demo = app.demoAccount();
  std::cout << "orvex-service: service API  https://" << options.bindAddress << ":" << app.servicePort() << "\n"
            << "orvex-service: resource API " << (options.resourceTls ? "https" : "http") << "://" << options.bindAddress
            << ":" << app.resourcePort() << "\n"
            << "orvex-service: exit nodes  ";
  for (int port : app.exitPorts()) std::cout << " " << options.exitHost << ":" << port;
  std::cout << "\norvex-service: pool of " << app.poolSize() << " lines\n"
            << "orvex-service: CA certificate " << app.caPath() << "\n"
            << "orvex-service: demo account " << demo.email;
  // The password is printed only when the demo account was just created.
  if (demo.createdNow) {
    std::cout << " password " << demo.password << " (shown once; also in " << options.dataDir << "/demo-account.txt)";
  }
  std::cout << std::endl;
  int received = 0;
  // Blocks the main thread until SIGTERM or SIGINT arrives, then stops the app and exits with 0.
  sigwait(&signals, &received);
  std::cout << "orvex-service: stopping (signal " << received << ")" << std::endl;
  app.stop();
  return 0;
}
