/*
 * Registers /engine/bind. The handler verifies an account from scrambled credentials, checks that
 * the named line exists and is online, asks the bindings to bind it, and returns the line details
 * with the exit credential. A bad credential field gets the same unauthorized answer as a failed
 * check, so the reply does not show which part was wrong. The other fields are read only after the
 * account is known.
 */
#include <httplib.h>

#include "form_input.hpp"
#include "handlers.hpp"

namespace orvex::service {

// The engine binds a line for an account: it proves the account with the
// scrambled name and password, and receives a per-binding exit credential.
void addEngineRoutes(Routes& routes, ServiceContext& ctx) {
  routes.post("/engine/bind", [&ctx](const httplib::Request& req) {
    FormInput form(req);
    const std::string user = form.text("user", {1024, true, false});
    const std::string pwd = form.text("pwd", {1024, true, false});
    if (!form.ok()) return fail(codes::kUnauthorized, "Incorrect user name or password");
    const auto account = ctx.credentials.verifyScrambled(user, pwd);
    if (!account) return fail(codes::kUnauthorized, "Incorrect user name or password");
    const std::string sn = form.text("sn", {64, true, false});
    // type has no fallback, so it is required and must be 0 or 1; port is 0 when absent.
    const auto type = form.integer("type", 0, 1, std::nullopt);
    const auto port = form.integer("port", 0, 65535, 0);
    if (!form.ok()) return fail(codes::kBadRequest, form.error());
    const auto position = ctx.lines.find(sn);
    if (!position) return fail(codes::kLineNotFound, "Line not found");
    const LineView line = ctx.lines.view(*position);
    if (!line.online) return fail(codes::kLineOffline, "Line offline");
    // The pool's own sn is passed, not the request text. The result carries what was charged and
    // the balance afterwards.
    const BindResult bound = ctx.bindings.bind(account->id, line.sn, static_cast<int>(*type), static_cast<int>(*port), ctx.now());
    switch (bound.status) {
      case BindResult::Status::BalanceUsedUp:
        return fail(codes::kBalanceUsedUp, "Your IP number has been used up, please renew.");
      case BindResult::Status::StorageFailed:
        return fail(codes::kInternal, "The line could not be bound, please try again");
      case BindResult::Status::Bound:
        break;
    }
    // server comes from the line's exit slot, so the client is pointed at the exit node that
    // serves this line.
    return ok({{"sn", line.sn},
               {"server", ctx.serverFor(line.exitSlot)},
               {"ip", line.ip},
               {"country", line.country},
               {"state", line.state},
               {"city", line.city},
               {"postal", line.postal},
               {"isp", line.isp},
               {"continent", line.continent},
               {"server_region", line.serverRegion},
               {"proxy_user", bound.proxyUser},
               {"proxy_pass", bound.proxyPass},
               {"charged", bound.charged},
               {"ip_num", bound.balanceAfter},
               {"bind_time", bound.bindTime}});
  });
}

}  // namespace orvex::service
