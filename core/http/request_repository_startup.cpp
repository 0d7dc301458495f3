// The catalogue's start-up and timer calls: update check, promotion,
// configuration and the location catalogue.
#include "orvex/common/version.hpp"
#include "orvex/http/request_repository.hpp"
#include "orvex/records/country_model.hpp"
#include "orvex/records/record_list.hpp"
#include "orvex/store/app_preferences.hpp"
#include "orvex/store/preference_keys.hpp"
#include "request_repository_support.hpp"

namespace orvex {

using namespace repository_detail;

namespace {

// Records whose answer may legitimately carry nothing ("no update", "no
// promotion").
template <typename Record>
Request::Success optionalRecord(const char* path, std::function<void(const std::optional<Record>&)> success) {
  // An empty payload (null, "", [] or {}) gives success nullopt. Anything else must pass
  // Record::fromJson, or it is logged and success is not called.
  return [path, success = std::move(success)](const std::optional<AnswerJson>& payload) {
    if (isEmptyPayload(payload)) {
      if (success) success(std::nullopt);
      return;
    }
    auto record = Record::fromJson(*payload);
    if (!record) return logUnusable(path, "not a valid record");
    if (success) success(record);
  };
}

}  // namespace

void RequestRepository::checkUpdateRequest(std::function<void(const std::optional<UpdateModel>&)> success,
                                           Fail fail) const {
  // Sends the package build number as "version". The envelope evaluation treats codes 1 to 3 from
  // this path specially.
  request_->post("/api/check_update", {{"version", getPackageBuildNum()}}, endpoints_.serviceBaseUrl,
                 optionalRecord<UpdateModel>("/api/check_update", std::move(success)), std::move(fail));
}

void RequestRepository::popupRequest(std::function<void(const std::optional<PopupModel>&)> success, Fail fail) const {
  FormParams params;
  // The position value is fixed at 1.
  params.add("pos", 1);
  request_->post("/api/advert", params, endpoints_.serviceBaseUrl,
                 optionalRecord<PopupModel>("/api/advert", std::move(success)), std::move(fail));
}

void RequestRepository::configRequest(std::function<void(const ConfigModel&)> success, Fail fail) const {
  request_->post(
      "/api/config", {}, endpoints_.serviceBaseUrl,
      [success = std::move(success)](const std::optional<AnswerJson>& payload) {
        // An absent payload is parsed as a null AnswerJson, so ConfigModel::fromJson decides
        // whether that counts as a configuration.
        auto config = ConfigModel::fromJson(payload.value_or(AnswerJson()));
        if (!config) return logUnusable("/api/config", "not a configuration");
        if (success) success(*config);
      },
      std::move(fail));
}

void RequestRepository::getCountryListRequest(Done success) const {
  // Captures this, so the repository and its preferences_ must outlive the pending request.
  request_->post("/i/get_area_list", {}, endpoints_.resourceBaseUrl,
                 [this, success = std::move(success)](const std::optional<AnswerJson>& payload) {
                   // A catalogue the location search could not read would
                   // replace a good cached one: keep the old one instead.
                   if (!payload || !readList<CountryModel>(*payload)) {
                     return logUnusable("/i/get_area_list", "not a list of valid countries");
                   }
                   // The raw payload text is stored only after readList accepted it, so the cache
                   // holds a catalogue that can be read.
                   preferences_.saveText(pref_keys::kAreaJson, payload->dump());
                   if (success) success();
                 });
}

void RequestRepository::getIspListRequest(std::function<void(const IspListResult&)> success) const {
  request_->post("/i/get_asn_list", {}, endpoints_.resourceBaseUrl,
                 [asnPath = endpoints_.asnFilePath, success = std::move(success)](
                     const std::optional<AnswerJson>& payload) {
                   if (!payload || !payload->is_object()) {
                     return logUnusable("/i/get_asn_list", "not a map of countries");
                   }
                   // The payload object is passed on as it is, along with what loadAsn returns;
                   // its entries are not checked beyond being an object.
                   IspListResult result{*payload, loadAsn(asnPath)};
                   if (success) success(result);
                 });
}

}  // namespace orvex
