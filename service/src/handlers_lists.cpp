/*
 * Registers the today list and the favourite endpoints. The two list reads go through listOwner,
 * which needs a session plus a scrambled username that decrypts to that session's account. The
 * favourite edits need only a session, plus namedLine, which requires the sn and ip fields to name
 * the same pooled line. Lines that have left the pool are skipped when lists are built, and every
 * edit stores the pool's own sn.
 */
#include <glib.h>
#include <httplib.h>

#include "form_input.hpp"
#include "handlers.hpp"
#include "line_json.hpp"

namespace orvex::service {

namespace {

// The list calls name the account twice: by session and by the scrambled
// "username". Both must agree, so one account's lists never answer another.
std::optional<Account> listOwner(const ServiceContext& ctx, const httplib::Request& req, Envelope* refusal) {
  const auto account = ctx.sessionAccount(req);
  if (!account) {
    *refusal = needSession();
    return std::nullopt;
  }
  FormInput form(req);
  const std::string scrambled = form.text("username", {1024, true, false});
  if (!form.ok()) {
    *refusal = fail(codes::kBadRequest, form.error());
    return std::nullopt;
  }
  // A payload that does not decrypt is treated like a name mismatch and gets kForbidden.
  const auto username = ctx.crypto.decryptPayload(scrambled);
  if (!username || *username != account->username) {
    *refusal = fail(codes::kForbidden, "The user name does not match the session");
    return std::nullopt;
  }
  return account;
}

// Favourite calls carry the line's "sn" and "ip"; both must name the same line.
std::optional<std::uint32_t> namedLine(const ServiceContext& ctx, FormInput& form, Envelope* refusal) {
  const std::string sn = form.text("sn", {64, true, false});
  const std::string ip = form.text("ip", {64, true, false});
  if (!form.ok()) {
    *refusal = fail(codes::kBadRequest, form.error());
    return std::nullopt;
  }
  const auto position = ctx.lines.find(sn);
  // A known sn paired with a different ip gets the same not-found refusal as an unknown sn.
  if (!position || ctx.lines.view(*position).ip != ip) {
    *refusal = fail(codes::kLineNotFound, "Line not found");
    return std::nullopt;
  }
  return position;
}

}  // namespace

void addListRoutes(Routes& routes, ServiceContext& ctx) {
  routes.post("/api/get_today_info", [&ctx](const httplib::Request& req) {
    Envelope refusal;
    const auto account = listOwner(ctx, req, &refusal);
    if (!account) return refusal;
    // A new FormInput is needed because the one in listOwner was local to it.
    FormInput form(req);
    const auto type = form.integer("type", 0, 1, 0);
    if (!form.ok()) return fail(codes::kBadRequest, form.error());
    // Rows from now minus kFreeRebindSeconds onwards; the last argument is true only for type 0.
    const auto rows = ctx.bindings.recent(account->id, static_cast<int>(*type), ctx.now() - BindingRepo::kFreeRebindSeconds,
                                          *type == 0);
    nlohmann::json list = nlohmann::json::array();
    for (const auto& row : rows) {
      const auto position = ctx.lines.find(row.sn);
      if (!position) continue;  // a line that left the pool
      const LineView line = ctx.lines.view(*position);
      list.push_back(todayJson(line, ctx.serverFor(line.exitSlot), row, account->username));
    }
    return ok(std::move(list));
  });

  routes.post("/api/fetch_collect_ips", [&ctx](const httplib::Request& req) {
    Envelope refusal;
    const auto account = listOwner(ctx, req, &refusal);
    if (!account) return refusal;
    nlohmann::json list = nlohmann::json::array();
    // Favourites arrive in stored order, oldest first, and that order is kept.
    for (const auto& favorite : ctx.favorites.list(account->id)) {
      const auto position = ctx.lines.find(favorite.sn);
      if (!position) continue;
      const LineView line = ctx.lines.view(*position);
      list.push_back(favoriteJson(line, ctx.serverFor(line.exitSlot), favorite, account->username));
    }
    return ok(std::move(list));
  });

  routes.post("/api/add_collect_ip", [&ctx](const httplib::Request& req) {
    const auto account = ctx.sessionAccount(req);
    if (!account) return needSession();
    FormInput form(req);
    Envelope refusal;
    const auto position = namedLine(ctx, form, &refusal);
    if (!position) return refusal;
    const std::string sn = ctx.lines.view(*position).sn;
    // add returns false for an existing favourite and also for a storage failure, and both are
    // answered as kConflict.
    if (!ctx.favorites.add(account->id, sn, ctx.now())) return fail(codes::kConflict, "The line is already a favourite");
    return ok({{"sn", sn}});
  });

  routes.post("/api/del_collect_ip", [&ctx](const httplib::Request& req) {
    const auto account = ctx.sessionAccount(req);
    if (!account) return needSession();
    FormInput form(req);
    Envelope refusal;
    const auto position = namedLine(ctx, form, &refusal);
    if (!position) return refusal;
    const std::string sn = ctx.lines.view(*position).sn;
    // Removing a line that is not a favourite, or a failed delete, both answer kLineNotFound.
    if (!ctx.favorites.remove(account->id, sn)) return fail(codes::kLineNotFound, "The line is not a favourite");
    return ok({{"sn", sn}});
  });

  routes.post("/api/update_collect_ip", [&ctx](const httplib::Request& req) {
    const auto account = ctx.sessionAccount(req);
    if (!account) return needSession();
    FormInput form(req);
    // The remark is read before namedLine, so a bad remark is the first error reported. 600 bytes
    // fits 200 characters of up to three UTF-8 bytes each.
    const std::string remark = form.text("remark", {600, false, false});
    Envelope refusal;
    const auto position = namedLine(ctx, form, &refusal);
    if (!position) return refusal;
    // This counts characters, not bytes: 200 three-byte characters (600 bytes) pass, and 201
    // characters fail.
    if (g_utf8_strlen(remark.c_str(), static_cast<gssize>(remark.size())) > 200) {
      return fail(codes::kBadRequest, "The remark is too long (200 characters at most)");
    }
    const std::string sn = ctx.lines.view(*position).sn;
    // An empty remark is stored as empty, which clears any earlier remark.
    if (!ctx.favorites.setRemark(account->id, sn, remark)) return fail(codes::kLineNotFound, "The line is not a favourite");
    return ok({{"sn", sn}, {"remark", remark}});
  });
}

}  // namespace orvex::service
