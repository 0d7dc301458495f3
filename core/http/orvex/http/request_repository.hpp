#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orvex/http/asn_table.hpp"
#include "orvex/http/request.hpp"
#include "orvex/records/config_model.hpp"
#include "orvex/records/favorite_list_model.hpp"
#include "orvex/records/filter_model.hpp"
#include "orvex/records/line_model.hpp"
#include "orvex/records/login_model.hpp"
#include "orvex/records/popup_model.hpp"
#include "orvex/records/today_list_model.hpp"
#include "orvex/records/update_model.hpp"

namespace orvex {

class AppPreferences;
class CryptoUtils;
struct DeploymentSettings;

// Where the catalogue sends its calls and where it finds the built-in ASN
// name list.
struct RepositoryEndpoints {
  std::string serviceBaseUrl;   // the service API
  std::string resourceBaseUrl;  // the resource API (line and location lists)
  std::string asnFilePath;      // the "files/orvex_asn.txt" asset

  // The two base URLs of the deployment settings.
  static RepositoryEndpoints fromSettings(const DeploymentSettings& settings, std::string asnFilePath);
};

// The answer of the ISP list: the service's map from country code to ISP
// entries, and the built-in ASN name list to name them with.
struct IspListResult {
  AnswerJson ispMap;  // in the answer's country order
  std::vector<AsnEntry> ansList;

  // {"ispMap": ..., "ansList": [{key: name}, ...]}
  AnswerJson toJson() const;
};

// The form fields "startip" / "endip" of a line query: an empty end of a
// range becomes "0.0.0.0" or "255.255.255.255" once the other end is given.
std::pair<std::string, std::string> lineQueryRange(const FilterModel& filter);

// Every call the client makes to the remote service. Holds no state of its
// own; one shared instance lives for the whole run. Results arrive on the UI
// main loop. A payload that does not convert to the expected record (or one
// rejected list element) is logged and the success callback is not called.
class RequestRepository {
 public:
  using Fail = Request::Fail;  // empty: no failure callback
  using Done = std::function<void()>;
  using JsonValue = std::optional<AnswerJson>;

  RequestRepository(std::shared_ptr<const Request> request, AppPreferences& preferences, const CryptoUtils& crypto,
                    RepositoryEndpoints endpoints);

  // Account (loading shown by login and registration).
  void login(const std::string& username, const std::string& password,
             std::function<void(const LoginModel&)> success, Fail fail) const;
  void userRegister(const std::string& email, const std::string& password,
                    std::function<void(const LoginModel&)> success) const;
  void logout(Done success) const;
  // Completes with "ip_num", or nothing on failure or a payload of another shape.
  void getIpsNumberRequest(std::function<void(std::int64_t)> success, Fail fail = {}, bool isLoading = false,
                           std::function<void(std::optional<std::int64_t>)> done = {}) const;

  // Lists. `type` 0: the today list, 1: the API history.
  void getTodayListRequest(int type, std::function<void(const std::vector<TodayListModel>&)> success, Fail fail = {},
                           bool isLoading = false) const;
  void getCollectListRequest(std::function<void(const std::vector<FavoriteListModel>&)> success, Fail fail = {},
                             bool isLoading = false) const;
  void addCollectRequest(const std::string& ip, const std::string& sn, std::function<void(const JsonValue&)> success) const;
  void delCollectRequest(const std::string& ip, const std::string& sn, std::function<void(const JsonValue&)> success) const;
  void addCollectRemarkRequest(const std::string& ip, const std::string& remark, const std::string& sn,
                               std::function<void(const JsonValue&)> success) const;
  void checkIpRequest(std::function<void(const std::string&)> success, Fail fail = {}, bool isLoading = false) const;
  // Completes with the lines, or nothing on failure or an unusable payload.
  void getLineListRequest(const FilterModel& filter, std::function<void(const std::vector<LineModel>&)> success,
                          Fail fail = {}, bool isLoading = false,
                          std::function<void(std::optional<std::vector<LineModel>>)> done = {}) const;

  // Start-up, timers and dialogs.
  void feedbackRequest(const std::string& name, const std::string& content, const std::string& email,
                       Done success) const;
  // Nothing: no update.
  void checkUpdateRequest(std::function<void(const std::optional<UpdateModel>&)> success, Fail fail = {}) const;
  // Nothing: no promotion.
  void popupRequest(std::function<void(const std::optional<PopupModel>&)> success, Fail fail = {}) const;
  void configRequest(std::function<void(const ConfigModel&)> success, Fail fail = {}) const;
  void partnerInfoRequest(Done success) const;
  // Stores the catalogue under "area_json", then calls `success`.
  void getCountryListRequest(Done success) const;
  void getIspListRequest(std::function<void(const IspListResult&)> success) const;

 private:
  std::string storedUserName() const;
  std::string storedSessionId() const;
  std::string storedPwd() const;

  std::shared_ptr<const Request> request_;
  AppPreferences& preferences_;
  const CryptoUtils& crypto_;
  RepositoryEndpoints endpoints_;
};

}  // namespace orvex
