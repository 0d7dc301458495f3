// Readers of the records the service only sends: configuration, update check
// and promotion popup. Every member is optional, so any object is accepted.
#include "orvex/records/config_model.hpp"
#include "orvex/records/json_fields.hpp"
#include "orvex/records/popup_model.hpp"
#include "orvex/records/update_model.hpp"

namespace orvex {

std::optional<ConfigModel> ConfigModel::fromJson(const nlohmann::json& value) {
  json_fields::ObjectReader in(value);
  // Checked before any member is read, so a value the reader rejects outright gives nothing. The
  // optional reads below are never checked again, so the record is returned whatever they find.
  if (!in.ok()) return std::nullopt;
  ConfigModel c;
  // The JSON keys are snake_case and must match the service's spelling exactly, including
  // "verify_domian", or the member is read as absent.
  c.apiCheckType = in.optionalBoolean("api_check_type");
  c.apiShow = in.optionalBoolean("api_show");
  c.areaJson = in.optionalText("area_json");
  c.email = in.optionalText("email");
  c.flushCountry = in.optionalInteger("flush_country");
  c.flushToday = in.optionalInteger("flush_today");
  c.ispJson = in.optionalText("isp_json");
  c.postalJson = in.optionalText("postal_json");
  c.s5HelpUrl = in.optionalText("s5_help_url");
  c.telegram = in.optionalText("telegram");
  c.time = in.optionalInteger("time");
  c.todayList = in.optionalBoolean("today_list");
  c.ucenterUrl = in.optionalText("ucenter_url");
  c.verifyDomian = in.optionalText("verify_domian");
  c.website = in.optionalText("website");
  c.countryUrl = in.optionalText("country_url");
  c.effectiveTime = in.optionalText("effective_time");
  c.guideUrl = in.optionalText("guide_url");
  c.returnIpTime = in.optionalText("return_ip_time");
  c.s5AppUrl = in.optionalText("s5_app_url");
  return c;
}

std::optional<UpdateModel> UpdateModel::fromJson(const nlohmann::json& value) {
  json_fields::ObjectReader in(value);
  // Same pattern as ConfigModel: ok() is checked once, before the reads, and never after them.
  if (!in.ok()) return std::nullopt;
  UpdateModel u;
  u.desc = in.optionalText("desc");
  u.downUrl = in.optionalText("down_url");
  u.forceUpdate = in.optionalText("force_update");
  u.showVersion = in.optionalText("show_version");
  u.version = in.optionalInteger("version");
  u.downloadPath = in.optionalText("download_path");
  u.execType = in.optionalText("exec_type");
  u.websiteDomain = in.optionalText("website_domain");
  return u;
}

std::optional<PopupModel> PopupModel::fromJson(const nlohmann::json& value) {
  json_fields::ObjectReader in(value);
  // Nothing here requires an image, name or link, so a caller can receive a popup with every
  // member empty.
  if (!in.ok()) return std::nullopt;
  PopupModel p;
  p.id = in.optionalInteger("id");
  p.img = in.optionalText("img");
  p.leftImg = in.optionalText("left_img");
  p.name = in.optionalText("name");
  p.jumpUrl = in.optionalText("jump_url");
  p.jumpType = in.optionalText("jump_type");
  p.place = in.optionalText("place");
  return p;
}

}  // namespace orvex
