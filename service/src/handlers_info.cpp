/*
 * Registers the informational endpoints: client configuration, caller address, update check,
 * advert, feedback and partner info. Update and advert answers come from JSON objects kept in
 * settings. storedObject and textOf turn missing or malformed entries into null or empty text.
 * Only feedback writes anything, and only partner info demands a session; feedback attaches the
 * account when a session is present.
 */
#include <httplib.h>

#include "form_input.hpp"
#include "handlers.hpp"

namespace orvex::service {

namespace {

// Stored admin answers are JSON written by the admin command line; a damaged
// value counts as "none" rather than failing the request.
nlohmann::json storedObject(SettingsRepo& settings, const char* key) {
  // A missing key also yields null, so callers need only test is_object().
  const auto text = settings.get(key);
  if (!text) return nullptr;
  // With exceptions off, bad text parses to a discarded value, which is not an object and so
  // becomes null.
  auto value = nlohmann::json::parse(*text, nullptr, false);
  return value.is_object() ? value : nlohmann::json(nullptr);
}

std::string textOf(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  // Non-string values read as "", so a number stored under "desc" gives empty text.
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

void addInfoRoutes(Routes& routes, ServiceContext& ctx) {
  routes.post("/api/config", [&ctx](const httplib::Request&) {
    // Every link in the configuration is built from this public base URL.
    const std::string& base = ctx.publicUrl;
    return ok({{"api_check_type", false},
               {"api_show", true},
               {"area_json", ""},
               {"email", "support@orvex.test"},
               {"flush_country", 600},
               {"flush_today", 60},
               {"isp_json", ""},
               {"postal_json", ""},
               {"s5_help_url", base + "/helpcenter"},
               {"telegram", base + "/helpcenter#telegram"},
               {"time", ctx.now()},
               {"today_list", true},
               {"ucenter_url", base + "/paydesk"},
               {"verify_domian", ""},
               {"website", base},
               {"country_url", base + "/locations"},
               // Seconds a bound line stays usable on the engine.
               {"effective_time", "21600"},
               {"guide_url", base + "/helpcenter"},
               {"return_ip_time", "86400"},
               {"s5_app_url", base}});
  });

  routes.post("/api/check_ip", [](const httplib::Request& req) {
    // An empty remote address is answered with kNone and no message.
    if (req.remote_addr.empty()) return fail(codes::kNone, "");
    return ok({{"ip", req.remote_addr}});
  });

  routes.post("/api/check_update", [&ctx](const httplib::Request& req) {
    FormInput form(req);
    // An absent version reads as 0.
    const auto version = form.integer("version", 0, 1000000000, 0);
    if (!form.ok()) return fail(codes::kBadRequest, form.error());
    const auto update = storedObject(ctx.settings, SettingsRepo::kUpdate);
    // A missing or damaged update entry counts as mode "none", giving kNoUpdate.
    const std::string mode = update.is_object() ? textOf(update, "mode") : "none";
    if (mode != "update" && mode != "forced") return fail(codes::kNoUpdate, "No update");
    // A stored object without a version reads as 0, and then every client version (0 or more) is
    // reported up to date.
    const long long offered = update.value("version", 0LL);
    // Example: client 5 with 7 offered receives the update; client 7 or 8 gets kUpToDate.
    if (*version >= offered) return fail(codes::kUpToDate, "Already the latest version");
    Envelope answer = ok({{"desc", textOf(update, "desc")},
                          {"down_url", textOf(update, "down_url")},
                          {"force_update", mode == "forced" ? "true" : "false"},
                          {"show_version", textOf(update, "show_version")},
                          {"version", offered},
                          {"download_path", ""},
                          {"exec_type", ""},
                          {"website_domain", ctx.publicUrl}});
    // The payload is built with ok(), and then the code is overwritten to signal that an update is
    // available.
    answer.code = codes::kUpdateAvailable;
    return answer;
  });

  routes.post("/api/advert", [&ctx](const httplib::Request& req) {
    FormInput form(req);
    // pos is only range-checked; the one stored advert is returned for every position.
    form.integer("pos", 0, 1000, 1);
    if (!form.ok()) return fail(codes::kBadRequest, form.error());
    const auto advert = storedObject(ctx.settings, SettingsRepo::kAdvert);
    // An advert without an image is treated as absent.
    if (!advert.is_object() || textOf(advert, "img").empty()) return fail(codes::kNone, "No advert");
    return ok({{"id", 1},
               {"img", textOf(advert, "img")},
               {"left_img", ""},
               {"name", "promotion"},
               {"jump_url", textOf(advert, "jump_url")},
               {"jump_type", "url"},
               {"place", "1"}});
  });

  routes.post("/api/feedback", [&ctx](const httplib::Request& req) {
    FormInput form(req);
    const std::string name = form.text("name", {200, false, false});
    // content is the only required and the only multiline field; name and email may be empty, and
    // email is not shape-checked.
    const std::string content = form.text("content", {4000, true, true});
    const std::string email = form.text("email", {254, false, false});
    if (!form.ok()) return fail(codes::kBadRequest, form.error());
    const auto account = ctx.sessionAccount(req);
    // 0 marks feedback sent without a session, which storeFeedback stores with a NULL account.
    if (!ctx.favorites.storeFeedback(account ? account->id : 0, name, email, content, ctx.now())) {
      return fail(codes::kInternal, "Feedback could not be stored, please try again");
    }
    return ok();
  });

  routes.post("/api/get_partner_info", [&ctx](const httplib::Request& req) {
    const auto account = ctx.sessionAccount(req);
    if (!account) return needSession();
    // Every account is reported as a non-partner with a rate of zero, and the username serves as
    // its invite code.
    return ok({{"is_partner", false},
               {"commission_rate", "0"},
               {"invite_code", account->username},
               {"commission_url", ctx.publicUrl + "/web/commission"}});
  });
}

}  // namespace orvex::service
