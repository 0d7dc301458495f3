#pragma once
// Every record exchanged with the service or kept in the preferences store.
//
// Records are plain values with in-class defaults. Each JSON record has
//   static std::optional<X> fromJson(const nlohmann::json&);   // never throws
// and, where it is written back, nlohmann::ordered_json toJson() const with
// the members in their fixed order. Optional members are std::optional; the
// reader rejects an object only when a required member is absent, null or of
// another type. Lists: readList<T>() / writeList() in record_list.hpp.
//
//   auto parsed = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
//   if (auto login = orvex::LoginModel::fromJson(parsed)) { ... }
#include "orvex/records/auto_refresh_model.hpp"
#include "orvex/records/city_model.hpp"
#include "orvex/records/config_model.hpp"
#include "orvex/records/country_model.hpp"
#include "orvex/records/favorite_list_model.hpp"
#include "orvex/records/filter_model.hpp"
#include "orvex/records/isp_model.hpp"
#include "orvex/records/line_model.hpp"
#include "orvex/records/login_info_model.hpp"
#include "orvex/records/login_model.hpp"
#include "orvex/records/popup_model.hpp"
#include "orvex/records/port_forward_model.hpp"
#include "orvex/records/postal_model.hpp"
#include "orvex/records/record_list.hpp"
#include "orvex/records/setting_language_model.hpp"
#include "orvex/records/state_model.hpp"
#include "orvex/records/today_list_model.hpp"
#include "orvex/records/update_model.hpp"
#include "orvex/records/used_list_model.hpp"
