/*
 * Serves the service website as fixed HTML pages. page wraps a title and a body in a shared layout
 * with a navigation bar, and addWebPages registers each finished page on its route. The locations
 * page is built from the line index's area list at registration, so it shows the areas known at
 * that moment.
 */
#include <string>

#include "handlers.hpp"

namespace orvex::service {

namespace {

// Replaces the four characters that would end text or a double-quoted attribute and copies
// everything else, non-ASCII bytes included, as is. Example: a<b & "c" becomes a&lt;b &amp;
// &quot;c&quot;.
std::string escapeHtml(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

// The title is escaped and used twice, in the head and as the heading. The body is inserted
// unchanged, so callers pass ready HTML.
std::string page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>" + escapeHtml(title) +
         " - ORVEX S5 Proxy</title><style>body{font-family:sans-serif;max-width:46em;margin:2em auto;color:#333}"
         "h1{color:#2f6fed}nav a{margin-right:1em}table{border-collapse:collapse}td,th{border:1px solid #ccc;padding:.2em .6em}"
         "</style></head><body><nav><a href=\"/helpcenter\">Help Center</a><a href=\"/locations\">Locations</a>"
         "<a href=\"/web/commission\">Referral</a><a href=\"/paydesk\">Recharge</a></nav><h1>" +
         escapeHtml(title) + "</h1>" + body + "</body></html>";
}

// Each area is read as an object: a missing code or name shows as an empty cell, and a missing
// state_list counts as 0 states.
std::string locationsTable(const nlohmann::json& areas) {
  std::string rows;
  for (const auto& country : areas) {
    rows += "<tr><td>" + escapeHtml(country.value("code", "")) + "</td><td>" + escapeHtml(country.value("name", "")) +
            "</td><td>" + std::to_string(country.value("state_list", nlohmann::json::array()).size()) + "</td></tr>";
  }
  return "<p>Country codes to use in searches and extraction links.</p><table><tr><th>Code</th><th>Country</th>"
         "<th>States</th></tr>" + rows + "</table>";
}

}  // namespace

void addWebPages(Routes& routes, const ServiceContext& ctx) {
  // Each page string is built once here and handed to the route, rather than being built again for
  // each request.
  routes.page("/", page("ORVEX S5 Proxy", "<p>Reference service for the ORVEX S5 Proxy client.</p>"));
  routes.page("/helpcenter",
              page("Help Center",
                   "<h2>Getting started</h2><p>Sign in with your e-mail and password, search the proxy list by country, "
                   "state, city, ISP or address range, right-click a line and forward it to a local port.</p>"
                   "<h2>Balance</h2><p>Every new line costs one IP. Binding a line you extracted within the last 24 hours "
                   "again is free.</p><h2 id=\"telegram\">Contact</h2><p>Write to support@orvex.test or use the "
                   "feedback dialog of the client.</p>"));
  routes.page("/web/commission",
              page("Referral programme", "<p>Invite friends with your e-mail address as invitation code and earn IPs "
                                         "for every recharge they make.</p>"));
  routes.page("/paydesk",
              page("Recharge", "<p>This reference service has no payment. An administrator sets balances with "
                               "<code>orvex-service admin set-balance &lt;email&gt; &lt;ips&gt;</code>.</p>"));
  routes.page("/locations", page("Locations", locationsTable(ctx.lines.areaList())));
}

}  // namespace orvex::service
