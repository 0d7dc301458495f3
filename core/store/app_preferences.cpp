#include "orvex/store/app_preferences.hpp"

#include "orvex/common/logger.hpp"
#include "orvex/records/record_list.hpp"
#include "orvex/store/device_info.hpp"

namespace orvex {

namespace {

// Logs the key only: values may hold credentials.
void logIgnored(std::string_view key, const char* why) {
  Logger::line("preferences: ignoring stored \"" + std::string(key) + "\": " + why);
}

// The stored JSON text under `key`; nothing (and a log line) when the value
// is a boolean or does not parse.
std::optional<nlohmann::json> parseStored(const PreferencesStore& store, std::string_view key) {
  auto text = store.getText(key);
  if (!text) {
    logIgnored(key, "not text");
    return std::nullopt;
  }
  auto parsed = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) {
    logIgnored(key, "not JSON text");
    return std::nullopt;
  }
  return parsed;
}

template <typename T>
std::optional<T> readRecord(const PreferencesStore& store, std::string_view key) {
  if (!store.contains(key)) return std::nullopt;
  auto parsed = parseStored(store, key);
  if (!parsed) return std::nullopt;
  auto record = T::fromJson(*parsed);
  if (!record) logIgnored(key, "not a valid record");
  return record;
}

template <typename T>
std::optional<std::vector<T>> readRecords(const PreferencesStore& store, std::string_view key) {
  if (!store.contains(key)) return std::nullopt;
  auto parsed = parseStored(store, key);
  if (!parsed) return std::nullopt;
  auto list = readList<T>(*parsed);
  if (!list) logIgnored(key, "not a valid list of records");
  return list;
}

}  // namespace

AppPreferences::AppPreferences(PreferencesStore& store, MachineIdSource machineId)
    : store_(store), machineId_(std::move(machineId)) {
  if (!machineId_) machineId_ = [] { return readMachineId(); };
}

AppPreferences& AppPreferences::shared() {
  // Function-local statics: loaded on first use, flushed by the store's
  // destructor at normal exit.
  static PreferencesStore store{PreferencesStore::defaultDirectory()};
  static AppPreferences preferences{store};
  return preferences;
}

std::optional<SettingLanguageModel> AppPreferences::getLanguageModel() const {
  return readRecord<SettingLanguageModel>(store_, pref_keys::kLanguageModel);
}

void AppPreferences::saveLanguageModel(const SettingLanguageModel& model) {
  store_.setText(pref_keys::kLanguageModel, model.toJson().dump());
}

std::optional<LoginModel> AppPreferences::getLoginModel() const {
  return readRecord<LoginModel>(store_, pref_keys::kLoginModel);
}

void AppPreferences::saveLoginModel(const std::optional<LoginModel>& model) {
  if (model) {
    store_.setText(pref_keys::kLoginModel, model->toJson().dump());
  } else {
    store_.remove(pref_keys::kLoginModel);
  }
}

bool AppPreferences::getIsLogin() const {
  if (!store_.contains(pref_keys::kIsLogin)) return false;
  auto flag = store_.getBool(pref_keys::kIsLogin);
  if (!flag) logIgnored(pref_keys::kIsLogin, "not a boolean");
  return flag.value_or(false);
}

void AppPreferences::saveIsLogin(bool flag) { store_.setBool(pref_keys::kIsLogin, flag); }

std::optional<AutoRefreshModel> AppPreferences::getAutoRefreshModel() const {
  return readRecord<AutoRefreshModel>(store_, pref_keys::kAutoRefreshModel);
}

void AppPreferences::saveAutoRefreshModel(const AutoRefreshModel& model) {
  store_.setText(pref_keys::kAutoRefreshModel, model.toJson().dump());
}

std::string AppPreferences::getUUID() {
  auto uuid = machineId_();
  saveUUID(uuid);
  return uuid;
}

void AppPreferences::saveUUID(const std::string& uuid) { store_.setText(pref_keys::kUuid, uuid); }

void AppPreferences::addTodayList(const TodayListModel& record) {
  auto list = readRecordList(pref_keys::kTodayListData).value_or(std::vector<TodayListModel>{});
  list.insert(list.begin(), record);
  writeRecordList(pref_keys::kTodayListData, list);
}

void AppPreferences::updateTodayList(const std::vector<TodayListModel>& list) {
  writeRecordList(pref_keys::kTodayListData, list);
}

std::optional<std::vector<TodayListModel>> AppPreferences::getTodayList() const {
  return readRecordList(pref_keys::kTodayListData);
}

void AppPreferences::addApiHistoryList(const std::vector<TodayListModel>& records) {
  auto list = readRecordList(pref_keys::kApiHistoryList).value_or(std::vector<TodayListModel>{});
  // Each given record goes to the front in turn: the last one ends up first.
  list.insert(list.begin(), records.rbegin(), records.rend());
  writeRecordList(pref_keys::kApiHistoryList, list);
}

void AppPreferences::updateApiHistoryList(const std::vector<TodayListModel>& list) {
  writeRecordList(pref_keys::kApiHistoryList, list);
}

std::optional<std::vector<TodayListModel>> AppPreferences::getApiHistoryList() const {
  return readRecordList(pref_keys::kApiHistoryList);
}

std::optional<std::vector<PortForwardModel>> AppPreferences::getPortForwardList() const {
  return readRecords<PortForwardModel>(store_, pref_keys::kPortForwardListData);
}

void AppPreferences::savePortForwardList(const std::vector<PortForwardModel>& rows) {
  store_.setText(pref_keys::kPortForwardListData, writeList(rows).dump());
}

std::optional<std::string> AppPreferences::getText(std::string_view key) const {
  if (!store_.contains(key)) return std::nullopt;
  auto text = store_.getText(key);
  if (!text) logIgnored(key, "not text");
  return text;
}

void AppPreferences::saveText(std::string_view key, std::string text) {
  store_.setText(key, std::move(text));
}

void AppPreferences::removeKey(std::string_view key) { store_.remove(key); }

std::optional<std::vector<TodayListModel>> AppPreferences::readRecordList(
    std::string_view key) const {
  return readRecords<TodayListModel>(store_, key);
}

void AppPreferences::writeRecordList(std::string_view key, const std::vector<TodayListModel>& list) {
  store_.setText(key, writeList(list).dump());
}

}  // namespace orvex
