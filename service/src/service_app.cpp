/*
 * Runs the whole service. start() creates the data directory, opens and prepares the database,
 * ensures the TLS files, fills an empty line pool, and builds the line index, repositories and
 * demo account. It then starts the exit nodes and binds the service and resource servers. It
 * installs their routes over a shared ServiceContext and starts three threads: two accept loops
 * and the pool watcher. stop() sets the stopping flag, stops servers and exit nodes, and joins the
 * threads. Each step in start() uses objects made by earlier ones, so their order matters.
 */
#include "service_app.hpp"

#include <httplib.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <thread>

#include "exit_node.hpp"
#include "handlers.hpp"
#include "orvex/common/logger.hpp"
#include "pool_generator.hpp"
#include "random_token.hpp"
#include "schema.hpp"
#include "tls_ca.hpp"

namespace orvex::service {

namespace {

std::int64_t unixNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

bool writePrivateFile(const std::string& path, const std::string& text) {
  // umask 077 gives a newly created file no group or other bits from the moment it exists. The old
  // mask is restored at once because umask applies to the whole process.
  const mode_t old = umask(077);
  std::ofstream out(path, std::ios::trunc);
  umask(old);
  out << text;
  out.close();
  // chmod also covers a file that already existed, whose mode umask leaves unchanged. A failed
  // write or a failed chmod both give false.
  return static_cast<bool>(out) && chmod(path.c_str(), 0600) == 0;
}

void configureServer(httplib::Server& server, int threads) {
  // Keep-alive connections hold a worker each, so the pool must be larger
  // than the number of concurrent clients.
  server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
  // Headers and body leave as separate writes; without this, Nagle and
  // delayed ACKs add tens of milliseconds to every answer.
  server.set_tcp_nodelay(true);
  server.set_keep_alive_max_count(10000);
  server.set_keep_alive_timeout(30);
  server.set_read_timeout(20, 0);
  server.set_write_timeout(20, 0);
}

}  // namespace

struct ServiceApp::Impl {
  ServiceOptions options;
  std::optional<Database> db;
  std::unique_ptr<AccountRepo> accounts;
  std::unique_ptr<BindingRepo> bindings;
  std::unique_ptr<FavoriteRepo> favorites;
  std::unique_ptr<SettingsRepo> settings;
  std::unique_ptr<CredentialCheck> credentials;
  std::unique_ptr<LineIndex> lines;
  std::unique_ptr<ServiceContext> context;
  std::unique_ptr<httplib::Server> serviceServer;
  std::unique_ptr<httplib::Server> resourceServer;
  std::unique_ptr<ExitNodes> exitNodes;
  std::vector<std::thread> threads;
  DemoAccount demo;
  int servicePort = 0;
  int resourcePort = 0;
  std::mutex stopMutex;
  std::condition_variable stopSignal;
  bool stopping = false;

  bool prepareDemoAccount(std::string* error);
  bool bindServer(httplib::Server& server, int port, int* bound, const char* what, std::string* error);
  void watchPool();
};

bool ServiceApp::Impl::prepareDemoAccount(std::string* error) {
  const std::string file = options.dataDir + "/demo-account.txt";
  // An existing demo_email setting means the account was made on an earlier start. Its password is
  // not known here, so demo.password stays empty and createdNow stays false.
  if (const auto email = settings->get("demo_email")) {
    demo.email = *email;
    return true;
  }
  demo.email = "demo@orvex.test";
  demo.password = randomPassword(16);
  Account created;
  if (accounts->create(demo.email, demo.password, options.demoBalance, &created) != AccountRepo::CreateStatus::Created ||
      !settings->set("demo_email", demo.email)) {
    // The comma expression stores the message and yields false.
    return (*error = "cannot create the demo account", false);
  }
  if (!writePrivateFile(file, "email=" + demo.email + "\npassword=" + demo.password + "\n")) {
    return (*error = "cannot write " + file, false);
  }
  demo.createdNow = true;
  return true;
}

bool ServiceApp::Impl::bindServer(httplib::Server& server, int port, int* bound, const char* what, std::string* error) {
  if (!server.is_valid()) return (*error = std::string("cannot set up the ") + what + " (TLS files?)", false);
  if (port == 0) {
    *bound = server.bind_to_any_port(options.bindAddress);
    if (*bound > 0) return true;
  } else if (server.bind_to_port(options.bindAddress, port)) {
    *bound = port;
    return true;
  }
  return (*error = std::string("cannot listen for the ") + what + " on " + options.bindAddress + ":" + std::to_string(port), false);
}

void ServiceApp::Impl::watchPool() {
  // The admin command line marks lines offline in the database; the pool
  // revision tells this process to re-read the flags.
  std::string seen = settings->get(SettingsRepo::kPoolRevision).value_or("0");
  std::unique_lock lock(stopMutex);
  // wait_for with a predicate returns true as soon as stopping is set, which ends the loop.
  // Otherwise the loop checks the revision once a second.
  while (!stopSignal.wait_for(lock, std::chrono::seconds(1), [this] { return stopping; })) {
    // The lock is released during database work so that stop() does not wait on stopMutex while a
    // query runs.
    lock.unlock();
    const std::string now = settings->get(SettingsRepo::kPoolRevision).value_or("0");
    // seen advances only after a successful refresh, so a failed refresh is tried again on the
    // next tick.
    if (now != seen && refreshOnlineFlags(*db, *lines)) seen = now;
    lock.lock();
  }
}

ServiceApp::ServiceApp(ServiceOptions options) : impl_(std::make_unique<Impl>()) { impl_->options = std::move(options); }

ServiceApp::~ServiceApp() { stop(); }

bool ServiceApp::start(std::string* error) {
  Impl& s = *impl_;
  std::error_code ec;
  std::filesystem::create_directories(s.options.dataDir, ec);
  if (ec) return (*error = "cannot create " + s.options.dataDir + ": " + ec.message(), false);
  // Limits the data directory, which holds the database, the TLS files and the demo credentials,
  // to its owner.
  chmod(s.options.dataDir.c_str(), 0700);
  if (auto opened = Database::open(s.options.dataDir + "/service.sqlite3", error)) s.db.emplace(std::move(*opened));
  // If Database::open already wrote an error, that message is kept; otherwise the schema message
  // is used.
  if (!s.db || !ensureSchema(*s.db)) return (error->empty() ? (*error = "cannot create the database schema", false) : false);
  if (!ensureTlsFiles(s.options.dataDir, s.options.tlsNames, error)) return false;

  const auto sources = loadPoolSources(s.options.poolDataDir, error);
  if (!sources) return false;
  if (!generatePoolIfEmpty(*s.db, *sources, s.options.poolSize)) return (*error = "cannot generate the line pool", false);
  PlaceNames names;
  for (const auto& place : sources->places) {
    // emplace keeps the first name seen for a code, so later rows with the same country or state
    // code do not replace it.
    names.countries.emplace(place.country, place.countryName);
    names.states.emplace(place.stateCode, place.stateName);
  }
  s.lines = LineIndex::load(*s.db, names, error);
  if (!s.lines) return false;

  s.accounts = std::make_unique<AccountRepo>(*s.db, PasswordHasher(s.options.hashIterations));
  s.bindings = std::make_unique<BindingRepo>(*s.db);
  s.favorites = std::make_unique<FavoriteRepo>(*s.db);
  s.settings = std::make_unique<SettingsRepo>(*s.db);
  s.credentials = std::make_unique<CredentialCheck>(*s.accounts, CryptoUtils::fromSettings());
  // Uses settings and accounts, so it must come after the repositories are made.
  if (!s.prepareDemoAccount(error)) return false;

  s.exitNodes = std::make_unique<ExitNodes>(s.options.exitHost, s.options.exitPorts,
                                            [&s](const std::string& user, const std::string& pass, int slot) {
                                              const auto sn = s.bindings->lineForCredential(user, pass, unixNow());
                                              if (!sn) return false;
                                              const auto position = s.lines->find(*sn);
                                              if (!position) return false;
                                              const LineView line = s.lines->view(*position);
                                              const int nodes = static_cast<int>(s.options.exitPorts.size());
                                              // Example: with two exit ports, a line with exitSlot
                                              // 3 is served only by slot 1, and an offline line is
                                              // served by none.
                                              return line.online && line.exitSlot % nodes == slot;
                                            });
  if (!s.exitNodes->start(error)) return false;

  const TlsFiles tls = tlsFilesIn(s.options.dataDir);
  s.serviceServer = std::make_unique<httplib::SSLServer>(tls.serverCert.c_str(), tls.serverKey.c_str());
  if (s.options.resourceTls) {
    s.resourceServer = std::make_unique<httplib::SSLServer>(tls.serverCert.c_str(), tls.serverKey.c_str());
  } else {
    s.resourceServer = std::make_unique<httplib::Server>();
  }
  configureServer(*s.serviceServer, s.options.httpThreads);
  configureServer(*s.resourceServer, s.options.httpThreads);
  if (!s.bindServer(*s.serviceServer, s.options.servicePort, &s.servicePort, "service API", error) ||
      !s.bindServer(*s.resourceServer, s.options.resourcePort, &s.resourcePort, "resource API", error)) {
    return false;
  }
  std::string publicUrl = s.options.publicUrl;
  if (publicUrl.size() > 2 && publicUrl.compare(publicUrl.size() - 2, 2, ":0") == 0) {
    publicUrl = publicUrl.substr(0, publicUrl.size() - 1) + std::to_string(s.servicePort);
  }
  std::vector<std::string> servers;
  for (int port : s.exitNodes->ports()) servers.push_back(s.options.exitHost + ":" + std::to_string(port));
  s.context = std::unique_ptr<ServiceContext>(new ServiceContext{
      *s.db, *s.accounts, *s.bindings, *s.favorites, *s.settings, *s.credentials, *s.lines,
      CryptoUtils::fromSettings(), publicUrl, servers, s.options.signupBalance, unixNow});

  Routes serviceRoutes;
  addAccountRoutes(serviceRoutes, *s.context);
  addListRoutes(serviceRoutes, *s.context);
  addInfoRoutes(serviceRoutes, *s.context);
  addEngineRoutes(serviceRoutes, *s.context);
  addWebPages(serviceRoutes, *s.context);
  // Request logging follows the quiet option; the resource server never logs requests.
  serviceRoutes.install(*s.serviceServer, !s.options.quiet);
  Routes resourceRoutes;
  addResourceRoutes(resourceRoutes, *s.context);
  resourceRoutes.install(*s.resourceServer, false);

  s.threads.emplace_back([&s] { s.serviceServer->listen_after_bind(); });
  s.threads.emplace_back([&s] { s.resourceServer->listen_after_bind(); });
  s.threads.emplace_back([&s] { s.watchPool(); });
  // A server's stop() is a no-op until its accept loop runs; waiting here
  // keeps a stop that follows at once from leaving a loop that never ends.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Checks every millisecond for up to 10 seconds. On timeout stop() runs, so the threads already
  // started are joined before returning.
  while (!(s.serviceServer->is_running() && s.resourceServer->is_running())) {
    if (std::chrono::steady_clock::now() > giveUp) {
      *error = "the HTTP servers did not start accepting";
      stop();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void ServiceApp::stop() {
  Impl& s = *impl_;
  {
    std::lock_guard lock(s.stopMutex);
    // stopping is set under stopMutex so that the watcher cannot miss it between its predicate
    // check and its wait.
    s.stopping = true;
  }
  s.stopSignal.notify_all();
  // The null checks let stop() run after a start() that failed early. Because threads is cleared
  // at the end, the destructor's call after an explicit stop() has nothing left to join.
  if (s.serviceServer) s.serviceServer->stop();
  if (s.resourceServer) s.resourceServer->stop();
  if (s.exitNodes) s.exitNodes->stop();
  for (auto& thread : s.threads) {
    if (thread.joinable()) thread.join();
  }
  s.threads.clear();
}

int ServiceApp::servicePort() const { return impl_->servicePort; }
int ServiceApp::resourcePort() const { return impl_->resourcePort; }
// Returns an empty list before the exit nodes exist.
std::vector<int> ServiceApp::exitPorts() const { return impl_->exitNodes ? impl_->exitNodes->ports() : std::vector<int>{}; }
std::string ServiceApp::caPath() const { return tlsFilesIn(impl_->options.dataDir).caCert; }
const DemoAccount& ServiceApp::demoAccount() const { return impl_->demo; }
std::size_t ServiceApp::poolSize() const { return impl_->lines ? impl_->lines->size() : 0; }

}  // namespace orvex::service
