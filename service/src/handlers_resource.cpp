/*
 * Registers the line catalogue endpoints. get_line_list checks scrambled credentials and builds a
 * LineFilter from optional text fields, a count and an IPv4 range. It queries the pool with a new
 * random rotation and writes the JSON array straight into the raw payload, one line at a time. The
 * area and ASN catalogues are returned without any check.
 */
#include <httplib.h>

#include <random>

#include "form_input.hpp"
#include "handlers.hpp"
#include "line_json.hpp"
#include "pool_sources.hpp"

namespace orvex::service {

namespace {

constexpr long long kMaxLines = 1000;

std::uint64_t nextRotation() {
  // Each thread has its own generator, seeded once, so concurrent requests share no generator
  // state.
  thread_local std::mt19937_64 generator{std::random_device{}()};
  return generator();
}

// "" means any; otherwise a dotted IPv4 address.
bool readAddress(FormInput& form, const char* name, std::uint32_t fallback, std::uint32_t* out) {
  // 15 bytes is the length of the longest dotted IPv4 text, 255.255.255.255.
  const std::string text = form.text(name, {15, false, false});
  if (text.empty()) {
    *out = fallback;
    return true;
  }
  const auto address = parseIpv4(text);
  // A malformed address sets no form error; the caller answers with its own message.
  if (!address) return false;
  *out = *address;
  return true;
}

}  // namespace

void addResourceRoutes(Routes& routes, ServiceContext& ctx) {
  routes.post("/i/get_line_list", [&ctx](const httplib::Request& req) {
    FormInput form(req);
    const std::string user = form.text("user", {1024, true, false});
    const std::string pwd = form.text("pwd", {1024, true, false});
    if (!form.ok()) return fail(codes::kUnauthorized, "Please log in again");
    if (!ctx.credentials.verifyScrambled(user, pwd)) return fail(codes::kUnauthorized, "Incorrect user name or password");
    LineFilter filter;
    filter.country = form.text("country", {64});
    filter.state = form.text("state", {128});
    filter.city = form.text("city", {256});
    filter.isp = form.text("isp", {256});
    filter.postal = form.text("postal", {64});
    const auto num = form.integer("num", 1, kMaxLines, 100);
    if (!form.ok()) return fail(codes::kBadRequest, form.error());
    filter.num = static_cast<std::size_t>(*num);
    // Absent bounds cover the whole address space, from 0 to 0xFFFFFFFF.
    if (!readAddress(form, "startip", 0, &filter.startIp) || !readAddress(form, "endip", 0xFFFFFFFF, &filter.endIp)) {
      return fail(codes::kBadRequest, "The IP range must be written as IPv4 addresses (for example 88.88.0.0)");
    }
    // Equal bounds are accepted and select a single address.
    if (filter.startIp > filter.endIp) return fail(codes::kBadRequest, "The start of the IP range is after its end");
    // Each request passes a new random value as the query's rotation.
    const auto positions = ctx.lines.query(filter, nextRotation());
    Envelope answer;
    // The reserve is a size estimate of 320 bytes per line plus room for the brackets, made before
    // appending.
    answer.rawPayload.reserve(64 + positions.size() * 320);
    answer.rawPayload.push_back('[');
    for (std::size_t i = 0; i < positions.size(); ++i) {
      // A comma goes before every entry except the first, so the array stays valid JSON, including
      // the empty case "[]".
      if (i > 0) answer.rawPayload.push_back(',');
      const LineView line = ctx.lines.view(positions[i]);
      appendLineJson(answer.rawPayload, line, ctx.serverFor(line.exitSlot));
    }
    answer.rawPayload.push_back(']');
    return answer;
  });

  // The catalogues are public: the client asks for them without credentials.
  routes.post("/i/get_area_list", [&ctx](const httplib::Request&) {
    return ok(ctx.lines.areaList());
  });
  routes.post("/i/get_asn_list", [&ctx](const httplib::Request&) {
    return ok(ctx.lines.asnList());
  });
}

}  // namespace orvex::service
