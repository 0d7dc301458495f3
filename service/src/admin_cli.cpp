/*
 * Implements the admin command line. Leading "--data-dir" and "--hash-iterations" pairs are read
 * first, the next word names the command, and the remaining words are split into positional values
 * and "--name value" options. Each command then opens the service database, creates the schema
 * when needed, and works through AccountRepo, SettingsRepo or BindingRepo. Update and advert
 * settings are stored as JSON text, and toggling a line bumps the pool revision after its row
 * changes. Results go to standard output as key=value lines; runtime errors go to standard error
 * with status 1, and misuse prints the usage text and returns 2.
 */
#include "admin_cli.hpp"

#include <charconv>
#include <ctime>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>

#include "account_repo.hpp"
#include "binding_repo.hpp"
#include "handlers.hpp"
#include "options.hpp"
#include "random_token.hpp"
#include "schema.hpp"
#include "settings_repo.hpp"

namespace orvex::service {

namespace {

// Printed by usage() after any problem message, so it should list every command dispatched in
// runAdmin.
const char* kUsage =
    "usage: orvex-service admin [--data-dir DIR] [--hash-iterations N] <command>\n"
    "  create-account <email> [--password P] [--balance N]   (random password printed when none is given)\n"
    "  set-balance <email> <ips>\n"
    "  set-update none | set-update (update|forced) --version N [--desc HTML] [--down-url URL] [--show-version TEXT]\n"
    "  set-advert none | set-advert --img URL [--jump-url URL]\n"
    "  mark-offline <sn> | mark-online <sn>\n"
    "  list-extractions [email]\n";

// Result of splitArgs: words in their original order, plus options keyed by their full spelling
// including the dashes, such as "--balance".
struct Args {
  std::vector<std::string> positional;
  std::map<std::string, std::string> named;
};

// Splits "--name value" pairs from positional words; false on a flag without value.
bool splitArgs(const std::vector<std::string>& args, std::size_t from, Args* out) {
  // Any word starting with "--" takes the next word as its value, even if that word also starts
  // with "--". A repeated option keeps its last value because map assignment overwrites. Example:
  // ["a","--balance","5","b"] gives positional {a,b} and named {--balance: 5}.
  for (std::size_t i = from; i < args.size(); ++i) {
    if (args[i].rfind("--", 0) == 0) {
      if (i + 1 >= args.size()) return false;
      out->named[args[i]] = args[i + 1];
      ++i;
    } else {
      out->positional.push_back(args[i]);
    }
  }
  return true;
}

// The whole text must be decimal digits: from_chars has to consume every character, so "12x" and
// "" fail, and out-of-range text sets ec. A leading "-" parses, but the final check rejects
// negative values.
bool toNumber(const std::string& text, long long* out) {
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
  return ec == std::errc() && ptr == text.data() + text.size() && *out >= 0;
}

// Status 2 marks misuse, as distinct from the 1 returned for runtime failures. An empty problem
// prints only the usage text, as for "help".
int usage(const std::string& problem) {
  if (!problem.empty()) std::cerr << "orvex-service admin: " << problem << "\n";
  std::cerr << kUsage;
  return 2;
}

// Renders Unix seconds in UTC; for example, 0 becomes "1970-01-01 00:00:00Z", 20 characters, which
// fits the 32-byte buffer.
std::string formatTime(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%SZ", &tm);
  return text;
}

// The UPDATE and the changes() check run under the database lock, so the count belongs to this
// statement. An unknown sn changes zero rows and returns 1 without touching the revision. The lock
// is released when the inner scope ends, before the bump.
int markLine(Database& db, SettingsRepo& settings, const std::string& sn, bool online) {
  {
    auto guard = db.lock();
    Statement s(db.handle(), "UPDATE lines SET online = ?2 WHERE sn = ?1");
    s.bind(1, sn).bind(2, online ? 1 : 0);
    if (!s.run() || db.changes() != 1) {
      std::cerr << "orvex-service admin: no line " << sn << "\n";
      return 1;
    }
  }
  // The revision is bumped only after exactly one row changed. If the bump fails, the command
  // returns 1 although the online flag is already stored.
  if (!settings.bump(SettingsRepo::kPoolRevision)) return 1;
  std::cout << sn << (online ? " online" : " offline") << "\n";
  return 0;
}

}  // namespace

int runAdmin(const std::vector<std::string>& args) {
  std::string dataDir = defaultDataDir();
  int iterations = PasswordHasher::kDefaultIterations;
  std::size_t i = 0;
  // Global options come in pairs before the command. The loop stops at the first word without "--"
  // or when no value follows. Example: ["--data-dir","/x","set-balance","a@b","5"] leaves i at 2.
  // Iterations outside kMinimumIterations to 10000000 are rejected.
  for (; i + 1 < args.size() && args[i].rfind("--", 0) == 0; i += 2) {
    long long number = 0;
    if (args[i] == "--data-dir") dataDir = args[i + 1];
    else if (args[i] == "--hash-iterations" && toNumber(args[i + 1], &number) && number >= PasswordHasher::kMinimumIterations && number <= 10000000) iterations = static_cast<int>(number);
    else return usage("unknown or invalid option " + args[i]);
  }
  // A missing command word, or "help", prints the usage text with status 2.
  if (i >= args.size() || args[i] == "help") return usage("");
  const std::string command = args[i];
  Args rest;
  // Options after the command are parsed before the database is opened, so a trailing flag without
  // a value fails without touching the file.
  if (!splitArgs(args, i + 1, &rest)) return usage("option without value");
  std::string error;
  auto db = Database::open(dataDir + "/service.sqlite3", &error);
  // ensureSchema runs on every invocation, so a fresh data directory works. The comma expression
  // prints the error and yields 1.
  if (!db || !ensureSchema(*db)) return (std::cerr << "orvex-service admin: cannot open the database: " << error << "\n", 1);
  AccountRepo accounts(*db, PasswordHasher(iterations));
  SettingsRepo settings(*db);

  if (command == "create-account") {
    // Without --password, randomPassword(16) is generated and printed once. Any password,
    // including a generated one, must have 6 to 128 characters. The balance defaults to 0.
    if (rest.positional.size() != 1 || !looksLikeEmail(rest.positional[0])) return usage("create-account needs one e-mail address");
    long long balance = 0;
    if (rest.named.count("--balance") && !toNumber(rest.named["--balance"], &balance)) return usage("invalid --balance");
    const bool generated = !rest.named.count("--password");
    const std::string password = generated ? randomPassword(16) : rest.named["--password"];
    if (password.size() < 6 || password.size() > 128) return usage("the password needs 6 to 128 characters");
    Account account;
    const auto status = accounts.create(rest.positional[0], password, balance, &account);
    if (status == AccountRepo::CreateStatus::EmailTaken) return (std::cerr << "orvex-service admin: e-mail already registered\n", 1);
    if (status != AccountRepo::CreateStatus::Created) return (std::cerr << "orvex-service admin: cannot store the account\n", 1);
    // The echoed e-mail comes from the created Account, so it shows the stored form rather than
    // the argument as typed.
    std::cout << "email=" << account.email << "\n";
    if (generated) std::cout << "password=" << password << "\n";
    std::cout << "balance=" << account.ipBalance << "\n";
    return 0;
  }
  if (command == "set-balance") {
    long long balance = 0;
    if (rest.positional.size() != 2 || !toNumber(rest.positional[1], &balance)) return usage("set-balance <email> <ips>");
    // A false result from setBalance is reported as an unknown account.
    if (!accounts.setBalance(rest.positional[0], balance)) return (std::cerr << "orvex-service admin: no such account\n", 1);
    std::cout << "balance=" << balance << "\n";
    return 0;
  }
  if (command == "set-update") {
    // Stored value examples: "none" gives {"mode":"none"}; "update --version 42" gives mode,
    // version 42, empty desc and down_url, and show_version "42". A missing --version reads an
    // empty string through operator[], which toNumber rejects.
    if (rest.positional.size() != 1) return usage("set-update needs none, update or forced");
    const std::string mode = rest.positional[0];
    nlohmann::json value = {{"mode", mode}};
    if (mode == "update" || mode == "forced") {
      long long version = 0;
      if (!toNumber(rest.named["--version"], &version)) return usage("set-update needs --version N (a build number)");
      value["version"] = version;
      value["desc"] = rest.named["--desc"];
      value["down_url"] = rest.named["--down-url"];
      value["show_version"] = rest.named.count("--show-version") ? rest.named["--show-version"] : std::to_string(version);
    } else if (mode != "none") {
      return usage("set-update needs none, update or forced");
    }
    if (!settings.set(SettingsRepo::kUpdate, value.dump())) return 1;
    std::cout << "update=" << value.dump() << "\n";
    return 0;
  }
  if (command == "set-advert") {
    // The stored value is either JSON null for "none" or an object with img and jump_url. jump_url
    // is empty when omitted because named[] yields an empty string. Positional words other than a
    // lone "none" are refused.
    nlohmann::json value = {{"img", ""}, {"jump_url", ""}};
    if (rest.positional == std::vector<std::string>{"none"}) {
      value = nullptr;
    } else if (rest.positional.empty() && rest.named.count("--img")) {
      value = {{"img", rest.named["--img"]}, {"jump_url", rest.named["--jump-url"]}};
    } else {
      return usage("set-advert needs none or --img URL [--jump-url URL]");
    }
    if (!settings.set(SettingsRepo::kAdvert, value.dump())) return 1;
    std::cout << "advert=" << value.dump() << "\n";
    return 0;
  }
  // mark-online stores online=1 and mark-offline stores 0.
  if (command == "mark-offline" || command == "mark-online") {
    if (rest.positional.size() != 1) return usage(command + " <sn>");
    return markLine(*db, settings, rest.positional[0], command == "mark-online");
  }
  // The optional e-mail filters the listing: listAll lower-cases it, and an empty string lists all
  // accounts. Each row prints the UTC bind time, e-mail, sn, type, port, and whether an IP was
  // charged.
  if (command == "list-extractions") {
    BindingRepo bindings(*db);
    for (const auto& row : bindings.listAll(rest.positional.empty() ? "" : rest.positional[0])) {
      std::cout << formatTime(row.bindTime) << " " << row.email << " " << row.sn << " type=" << row.type
                << " port=" << row.port << (row.charged ? " charged" : " free") << "\n";
    }
    return 0;
  }
  return usage("unknown command " + command);
}

}  // namespace orvex::service
