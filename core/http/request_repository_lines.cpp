// The line queries of the catalogue: proxy lines, today list, favourites and
// the public-address check.
#include "orvex/common/crypto_utils.hpp"
#include "orvex/http/request_repository.hpp"
#include "orvex/records/record_list.hpp"
#include "request_repository_support.hpp"

namespace orvex {

using namespace repository_detail;

std::pair<std::string, std::string> lineQueryRange(const FilterModel& filter) {
  if (filter.startIp.empty() && filter.endIp.empty()) return {"", ""};
  return {filter.startIp.empty() ? "0.0.0.0" : filter.startIp, filter.endIp.empty() ? "255.255.255.255" : filter.endIp};
}

namespace {

// The service answers an empty list with an empty payload.
template <typename Record>
std::optional<std::vector<Record>> listOrEmpty(const std::optional<AnswerJson>& payload) {
  // An absent, null or "" payload becomes an empty list, so the caller's success still runs.
  // Anything else, [] and {} included, is left to readList to accept or reject.
  if (!payload || payload->is_null() || (payload->is_string() && payload->get_ref<const std::string&>().empty())) {
    return std::vector<Record>{};
  }
  return readList<Record>(*payload);
}

template <typename Record>
Request::Success deliverList(const char* path, std::function<void(const std::vector<Record>&)> success) {
  // Only the path pointer is captured, not the text, so it must outlive the request; every caller
  // here passes a string literal.
  return [path, success = std::move(success)](const std::optional<AnswerJson>& payload) {
    auto list = listOrEmpty<Record>(payload);
    // A payload that can't be used is only logged. Neither success nor fail is called, so the
    // caller hears nothing in that case.
    if (!list) return logUnusable(path, "not a list of valid records");
    if (success) success(*list);
  };
}

// The payload goes through untouched, nullopt included, so the caller sees exactly what the
// envelope evaluation produced.
Request::Success passPayload(std::function<void(const RequestRepository::JsonValue&)> success) {
  return [success = std::move(success)](const std::optional<AnswerJson>& payload) {
    if (success) success(payload);
  };
}

// Unlike listOrEmpty, an absent payload gives nullopt rather than an empty list, so a line query
// without a payload counts as unusable.
std::optional<std::vector<LineModel>> linesOf(const std::optional<AnswerJson>& payload) {
  if (!payload) return std::nullopt;
  return readList<LineModel>(*payload);
}

}  // namespace

void RequestRepository::getTodayListRequest(int type, std::function<void(const std::vector<TodayListModel>&)> success,
                                            Fail fail, bool isLoading) const {
  FormParams params;
  // The stored user name goes through encryptPayload before it is sent, and type is sent as given.
  params.add("username", crypto_.encryptPayload(storedUserName())).add("type", type);
  request_->post("/api/get_today_info", params, endpoints_.serviceBaseUrl,
                 deliverList<TodayListModel>("/api/get_today_info", std::move(success)), std::move(fail), isLoading);
}

void RequestRepository::getCollectListRequest(std::function<void(const std::vector<FavoriteListModel>&)> success,
                                              Fail fail, bool isLoading) const {
  request_->post("/api/fetch_collect_ips", {{"username", crypto_.encryptPayload(storedUserName())}},
                 endpoints_.serviceBaseUrl,
                 deliverList<FavoriteListModel>("/api/fetch_collect_ips", std::move(success)), std::move(fail),
                 isLoading);
}

void RequestRepository::addCollectRequest(const std::string& ip, const std::string& sn,
                                          std::function<void(const JsonValue&)> success) const {
  // toastOnly means a service failure still shows its toast, but the caller gets no failure
  // callback; delete below works the same way.
  request_->post("/api/add_collect_ip", {{"ip", ip}, {"sn", sn}}, endpoints_.serviceBaseUrl,
                 passPayload(std::move(success)), toastOnly());
}

void RequestRepository::delCollectRequest(const std::string& ip, const std::string& sn,
                                          std::function<void(const JsonValue&)> success) const {
  request_->post("/api/del_collect_ip", {{"ip", ip}, {"sn", sn}}, endpoints_.serviceBaseUrl,
                 passPayload(std::move(success)), toastOnly());
}

void RequestRepository::addCollectRemarkRequest(const std::string& ip, const std::string& remark,
                                                const std::string& sn,
                                                std::function<void(const JsonValue&)> success) const {
  // No failure callback is passed for a remark update.
  request_->post("/api/update_collect_ip", {{"ip", ip}, {"remark", remark}, {"sn", sn}}, endpoints_.serviceBaseUrl,
                 passPayload(std::move(success)));
}

void RequestRepository::checkIpRequest(std::function<void(const std::string&)> success, Fail fail,
                                       bool isLoading) const {
  request_->post(
      "/api/check_ip", {}, endpoints_.serviceBaseUrl,
      [success = std::move(success)](const std::optional<AnswerJson>& payload) {
        // Only an object holding a string "ip" reaches success. Anything else is logged and
        // dropped without calling fail.
        if (!payload || !payload->is_object() || !payload->contains("ip") || !(*payload)["ip"].is_string()) {
          return logUnusable("/api/check_ip", "no text \"ip\"");
        }
        if (success) success((*payload)["ip"].get<std::string>());
      },
      std::move(fail), isLoading);
}

void RequestRepository::getLineListRequest(const FilterModel& filter,
                                           std::function<void(const std::vector<LineModel>&)> success, Fail fail,
                                           bool isLoading,
                                           std::function<void(std::optional<std::vector<LineModel>>)> done) const {
  const auto [startIp, endIp] = lineQueryRange(filter);
  FormParams params;
  // The form key here is "user" rather than "username". Empty filter fields are still sent as
  // empty values, and num asks for 100 lines.
  params.add("user", crypto_.encryptPayload(storedUserName()))
      .add("pwd", storedPwd())
      .add("country", filter.country)
      .add("state", filter.state)
      .add("city", filter.city)
      .add("isp", filter.isp)
      .add("postal", filter.postal)
      .add("startip", startIp)
      .add("endip", endIp)
      .add("num", 100);
  // Sent to the resource base URL, not the service base URL that the other calls in this file use.
  request_->post(
      "/i/get_line_list", params, endpoints_.resourceBaseUrl,
      [success = std::move(success)](const std::optional<AnswerJson>& payload) {
        auto lines = linesOf(payload);
        if (!lines) return logUnusable("/i/get_line_list", "not a list of valid lines");
        if (success) success(*lines);
      },
      std::move(fail), isLoading,
      [done = std::move(done)](const std::optional<AnswerJson>& value) {
        // done gets the parsed result itself, so nullopt marks an absent or unreadable list, while
        // an empty vector is a real empty answer.
        if (done) done(linesOf(value));
      });
}

}  // namespace orvex
