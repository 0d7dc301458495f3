/*
 * Maps each preference key to its encoding on top of PreferencesStore: records are stored as JSON
 * text, the login flag as a boolean and some keys as raw text. Getters treat a missing key as
 * absent without logging, and a malformed value as absent with a log line. The two today-list keys
 * go through a per-key cache guarded by listsMutex_. Each cache remembers the shared stored value
 * it decoded, so a read decodes again only when the store holds a different value object. A
 * prepend splices new JSON onto the front of the stored text instead of re-encoding every record.
 */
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

// A stored value's JSON; nothing (and a log line) when the value is not
// text (a boolean) or does not parse.
std::optional<nlohmann::json> parseText(std::string_view key, const std::string* text) {
  if (text == nullptr) {
    logIgnored(key, "not text");
    return std::nullopt;
  }
  // With allow_exceptions false, a parse failure returns a discarded value instead of throwing,
  // and the next check turns that into absence.
  auto parsed = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) {
    logIgnored(key, "not JSON text");
    return std::nullopt;
  }
  return parsed;
}

std::optional<nlohmann::json> parseStored(const PreferencesStore& store, std::string_view key) {
  const auto text = store.getText(key);
  // getText yields nothing for a non-text value, which parseText then logs as "not text".
  return parseText(key, text ? &*text : nullptr);
}

template <typename T>
std::optional<T> readRecord(const PreferencesStore& store, std::string_view key) {
  // Absence is checked first, so a missing key returns quietly; only a present but unusable value
  // is logged.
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

// Decodes one stored list value; nothing (and a log line) when it is not a
// JSON array of valid records.
std::optional<std::vector<TodayListModel>> decodeList(std::string_view key,
                                                      const PreferencesStore::Value& value) {
  // get_if yields nullptr for a non-string value, which parseText reports as "not text".
  auto parsed = parseText(key, std::get_if<std::string>(&value));
  if (!parsed) return std::nullopt;
  auto list = readList<TodayListModel>(*parsed);
  if (!list) logIgnored(key, "not a valid list of records");
  return list;
}

// What a record looks like after a trip through the store.
TodayListModel asStored(TodayListModel record) {
  // serverRegion is dropped because toJson never writes it, and isSelected is reset because the
  // JSON has no such key. The cached copy must equal what a fresh decode of the stored text would
  // give.
  record.serverRegion.reset();
  record.isSelected = false;
  return record;
}

}  // namespace

AppPreferences::AppPreferences(PreferencesStore& store, MachineIdSource machineId)
    : store_(store), machineId_(std::move(machineId)) {
  // An empty source is replaced so that getUUID can always call machineId_.
  if (!machineId_) machineId_ = [] { return readMachineId(); };
}

AppPreferences& AppPreferences::shared() {
  // Function-local statics: loaded on first use, flushed by the store's
  // destructor at normal exit.
  static PreferencesStore store{PreferencesStore::defaultDirectory()};
  // Constructed after store, so it is destroyed first, while the store it refers to is still
  // alive.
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
  // Saving nothing removes the key, so a later getLoginModel returns nothing instead of the
  // previous login.
  if (model) {
    store_.setText(pref_keys::kLoginModel, model->toJson().dump());
  } else {
    store_.remove(pref_keys::kLoginModel);
  }
}

bool AppPreferences::getIsLogin() const {
  if (!store_.contains(pref_keys::kIsLogin)) return false;
  // A present value that is not a boolean is logged and read as false.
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
  // The identifier is recomputed on every call and written back; the stored "uuid" is never read
  // here.
  auto uuid = machineId_();
  saveUUID(uuid);
  return uuid;
}

void AppPreferences::saveUUID(const std::string& uuid) { store_.setText(pref_keys::kUuid, uuid); }

void AppPreferences::addTodayList(const TodayListModel& record) {
  prependToRecordList(pref_keys::kTodayListData, {record});
}

void AppPreferences::updateTodayList(const std::vector<TodayListModel>& list) {
  writeRecordList(pref_keys::kTodayListData, list);
}

std::optional<std::vector<TodayListModel>> AppPreferences::getTodayList() const {
  return readRecordList(pref_keys::kTodayListData);
}

// For given {A, B, C} and stored {X}, the list becomes {C, B, A, X}; reversing here lets one
// prepend do it.
void AppPreferences::addApiHistoryList(const std::vector<TodayListModel>& records) {
  // Each given record goes to the front in turn: the last one ends up first.
  prependToRecordList(pref_keys::kApiHistoryList,
                      std::vector<TodayListModel>(records.rbegin(), records.rend()));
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
  // Written directly, bypassing the decoded cache, which only covers the two today-list keys.
  store_.setText(pref_keys::kPortForwardListData, writeList(rows).dump());
}

std::optional<std::string> AppPreferences::getText(std::string_view key) const {
  // A missing key returns nothing without a log line; a present non-text value is logged.
  if (!store_.contains(key)) return std::nullopt;
  auto text = store_.getText(key);
  if (!text) logIgnored(key, "not text");
  return text;
}

void AppPreferences::saveText(std::string_view key, std::string text) {
  store_.setText(key, std::move(text));
}

void AppPreferences::removeKey(std::string_view key) { store_.remove(key); }

AppPreferences::DecodedList& AppPreferences::decodedListFor(std::string_view key) const {
  // Any key other than "TodayListData" selects the API history cache, so only these two keys may
  // be passed.
  return key == pref_keys::kTodayListData ? todayList_ : apiHistoryList_;
}

std::optional<std::vector<TodayListModel>> AppPreferences::readRecordList(
    std::string_view key) const {
  // The lock covers the store read and the cache update together, so concurrent list readers and
  // writers never see a cache paired with the wrong source.
  std::lock_guard lock(listsMutex_);
  auto& decoded = decodedListFor(key);
  auto current = store_.getShared(key);
  if (!current) return std::nullopt;
  // Compared by pointer: equal pointers mean the cached records came from this very stored value.
  // A value replaced by identical text is a new object and is decoded again.
  if (current != decoded.source) {
    auto list = decodeList(key, *current);
    // On a decode failure the previous cache is left untouched and the call returns nothing.
    if (!list) return std::nullopt;
    decoded.source = std::move(current);
    decoded.records = std::move(*list);
  }
  return decoded.records;
}

void AppPreferences::writeRecordList(std::string_view key, const std::vector<TodayListModel>& list) {
  std::lock_guard lock(listsMutex_);
  store_.setText(key, writeList(list).dump());
  auto& decoded = decodedListFor(key);
  // Takes the store's new shared value so the next read recognises it as already decoded.
  decoded.source = store_.getShared(key);
  decoded.records.clear();
  decoded.records.reserve(list.size());
  // Caches the records in the form a decode would return, not as given.
  for (const auto& record : list) decoded.records.push_back(asStored(record));
}

void AppPreferences::prependToRecordList(std::string_view key,
                                         const std::vector<TodayListModel>& front) {
  std::lock_guard lock(listsMutex_);
  auto& decoded = decodedListFor(key);
  auto current = store_.getShared(key);
  const auto* currentText = current ? std::get_if<std::string>(current.get()) : nullptr;
  // Any mismatch (no value, a value written elsewhere, or a non-text value) rebuilds the cache
  // from the store, leaving it empty when absent or undecodable. Clearing currentText forces the
  // full re-encode below.
  if (current == nullptr || current != decoded.source || currentText == nullptr) {
    // Not the list last seen here: decode it (absent or unusable: empty).
    decoded.records.clear();
    if (current) {
      if (auto list = decodeList(key, *current)) decoded.records = std::move(*list);
    }
    currentText = nullptr;
  }

  std::string text;
  // The cache must be non-empty: with stored "[]" and front [F], the splice would give "[F,]".
  // That case takes the full encode instead.
  if (currentText != nullptr && !decoded.records.empty()) {
    // The stored text is this module's own encoding of `decoded.records`:
    // splice the new elements in front instead of re-encoding everything.
    text = writeList(front).dump();
    // For example, front dumps as "[F]" and the stored text is "[S1,S2]"; "[F" + "," + "S1,S2]"
    // gives "[F,S1,S2]".
    text.pop_back();  // the closing ']'
    text.reserve(text.size() + currentText->size());
    // Without front records there is no comma, so "[" plus the stored tail is just the stored list
    // again.
    if (!front.empty()) text += ',';
    text.append(*currentText, 1, std::string::npos);
  } else {
    // Full encode: the new records first, followed by the decoded old ones.
    std::vector<TodayListModel> all(front.begin(), front.end());
    all.insert(all.end(), decoded.records.begin(), decoded.records.end());
    text = writeList(all).dump();
  }
  store_.setText(key, std::move(text));

  std::vector<TodayListModel> stored;
  stored.reserve(front.size());
  for (const auto& record : front) stored.push_back(asStored(record));
  // Mirrors the stored order: the new records, in decoded form, ahead of the cached ones.
  decoded.records.insert(decoded.records.begin(), std::make_move_iterator(stored.begin()),
                         std::make_move_iterator(stored.end()));
  // Records the value just written as the cache's source, so the next read or prepend can use the
  // cache.
  decoded.source = store_.getShared(key);
}

}  // namespace orvex
