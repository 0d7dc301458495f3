#pragma once
// Every key of the preferences store, spelled exactly as stored (case and
// the blank in "Limit Country" matter).
#include <string_view>

namespace orvex::pref_keys {

inline constexpr std::string_view kLanguageModel = "LanguageModel";
inline constexpr std::string_view kLoginModel = "LoginModel";  // credentials: never log
inline constexpr std::string_view kIsLogin = "IsLogin";        // boolean
inline constexpr std::string_view kUuid = "uuid";
inline constexpr std::string_view kAutoRefreshModel = "AutoRefreshModel";
inline constexpr std::string_view kTodayListData = "TodayListData";
inline constexpr std::string_view kApiHistoryList = "ApiHistoryList";
inline constexpr std::string_view kPortForwardListData = "PortForwardListData";
inline constexpr std::string_view kBeginPort = "BeginPort";
inline constexpr std::string_view kPortNum = "PortNum";
inline constexpr std::string_view kLimitCountry = "Limit Country";
inline constexpr std::string_view kAreaJson = "area_json";
inline constexpr std::string_view kIspJson = "isp_json";
inline constexpr std::string_view kPostalJson = "postal_json";

}  // namespace orvex::pref_keys
