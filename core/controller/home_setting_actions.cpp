// The settings page's actions: port range, country limit, language and
// launch at login.
#include <algorithm>
#include <charconv>

#include "orvex/controller/home_page_controller.hpp"
#include "orvex/controller/home_setting_view_model.hpp"
#include "orvex/controller/platform_services.hpp"
#include "orvex/controller/text_match.hpp"
#include "orvex/lang/translation_mgr.hpp"
#include "orvex/store/app_preferences.hpp"
#include "orvex/store/preference_keys.hpp"

namespace orvex {
namespace {

// The highest port number; the range checks below use it as their ceiling.
constexpr std::int64_t kHighestPort = 65535;

bool allDigits(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Nothing for an empty text or one too long to read (callers treat that as
// beyond every limit).
std::optional<std::int64_t> number(const std::string& text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars must consume the whole text: "12a" stops at 'a' and fails, and a value beyond int64
  // gives result_out_of_range. A leading minus is accepted, so "-5" reads as -5.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

// More than five characters or any non-digit resets the field to 65535. A five-digit value above
// 65535, such as 70000, is kept, and the count is set to 0 instead.
void HomeSettingViewModel::onBeginPortChanged() {
  const std::string text = beginPortController.get();
  if (text.empty()) return;
  if (text.size() > 5 || !allDigits(text)) {
    beginPortController.set("65535");
    return;
  }
  if (auto begin = number(text); begin && *begin > kHighestPort) portNumController.set("0");
}

// Clamps the count so that begin + count stays within 65535: begin 65000 with count 600 gives 535.
// A count that cannot be read is clamped the same way.
void HomeSettingViewModel::onPortNumChanged() {
  const std::string text = portNumController.get();
  const auto begin = number(beginPortController.get());
  if (text.empty() || !begin) return;
  const auto count = number(text);
  if (!count || *count + *begin > kHighestPort) portNumController.set(std::to_string(kHighestPort - *begin));
}

// Checks in order: both fields present, begin at least 1025, count readable and at most 500, then
// the last port begin + count - 1 within 65535. Only after all pass are the texts saved and the
// table's range updated, and the table's result is returned. Example: begin 65200 and count 400
// give end 65599, which is rejected.
std::optional<std::vector<PortForwardModel>> HomeSettingViewModel::portUpdateUsed(HomePageController& controller) {
  const std::string beginText = beginPortController.get();
  const std::string numText = portNumController.get();
  const char* problem = nullptr;
  const auto begin = number(beginText);
  const auto count = number(numText);
  if (beginText.empty()) {
    problem = "Please enter begin port";
  } else if (numText.empty()) {
    problem = "Please enter port num";
  } else if (!begin || *begin <= 1024) {
    problem = "Start port not less than 1025!";
  } else if (!count || *count > 500) {
    problem = "The port range cannot exceed 500!";
  }
  if (problem != nullptr) {
    controller.toast(ToastKind::Info, problem);
    return std::nullopt;
  }
  const std::int64_t end = *begin + *count - 1;
  if (end > kHighestPort) {
    controller.toast(ToastKind::Info, "The port you entered is occupied, please change another port to input!");
    return std::nullopt;
  }
  preferences_.saveText(pref_keys::kBeginPort, beginText);
  preferences_.saveText(pref_keys::kPortNum, numText);
  controller.toast(ToastKind::Success, "Port Set succeeded");
  return controller.portSessions().table().updateBeginPortAndEndPort(*begin, end);
}

// Upper-cases each comma piece (ASCII letters only), drops repeats and rejoins them with commas,
// so "us,Us,ca" becomes "US,CA". Empty pieces are kept: "US," yields "US" and "", and the empty
// piece matches no country, so the save fails.
void HomeSettingViewModel::limitCountryUsed(HomePageController& controller, const ModelList<CountryModel>& countries) {
  std::vector<std::string> pieces;
  const std::string text = limitCountryController.get();
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    std::string piece = text.substr(start, comma - start);
    std::transform(piece.begin(), piece.end(), piece.begin(),
                   [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
    if (std::find(pieces.begin(), pieces.end(), piece) == pieces.end()) pieces.push_back(std::move(piece));
    start = comma + 1;
  }
  std::string joined;
  bool allKnown = true;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const std::string& piece = pieces[i];
    if (i > 0) joined += ",";
    joined += piece;
    const bool known = std::any_of(countries.begin(), countries.end(),
                                   [&](const auto& country) { return equalsIgnoringCase(country->code, piece); });
    allKnown = allKnown && known;
  }
  // An empty text yields one empty piece that matches nothing, but joined is empty, so "" is saved
  // and the limit is cleared.
  if (!allKnown && !joined.empty()) {
    controller.toast(ToastKind::Info, "Save failed, please enter the country code correctly!");
    return;
  }
  preferences_.saveText(pref_keys::kLimitCountry, joined);
  limitCountryController.set(joined);
  // This confirmation has no translation: it is shown as written.
  controller.feedback().showToast(ToastKind::Success, "Limit Country save succeeded");
}

// Switches translations first, saves the choice, then marks as selected exactly the entries with
// this language code, with a single notification.
void HomeSettingViewModel::selectLanguage(const SettingLanguageModel& entry) {
  TranslationMgr::instance().setLocale(entry.languageCode, entry.countryCode);
  preferences_.saveLanguageModel(entry);
  languageList.update([&](std::vector<SettingLanguageModel>& list) {
    for (auto& language : list) language.isSelected = language.languageCode == entry.languageCode;
  });
}

// The state is read back after toggling rather than assumed to have flipped.
void HomeSettingViewModel::toggleLaunchAtLogin(LaunchAtLogin& service) {
  if (service.isEnabled()) {
    service.disable();
  } else {
    service.enable();
  }
  launchAtLogin.set(service.isEnabled());
  launchToggleHover.set(false);
}

}  // namespace orvex
