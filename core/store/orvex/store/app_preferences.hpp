#pragma once
// Typed access to the preferences store: every key the client keeps, with
// its record encoding.
//
// Use in the application:
//   auto& prefs = orvex::AppPreferences::shared();   // loads once per process
//   if (auto login = prefs.getLoginModel()) { ... }
//   prefs.saveIsLogin(true);
// In tests:
//   orvex::PreferencesStore store{tempDir};
//   orvex::AppPreferences prefs{store, [] { return std::string("machine-1"); }};
//
// Every operation completes at once: the store is loaded when first reached
// and writes are persisted in the background (the store's flush() waits for
// the disk). A stored value that is not of the expected shape (not text, not
// JSON, not a valid record or list) counts as absent for every getter and is
// logged by key name only.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orvex/records/auto_refresh_model.hpp"
#include "orvex/records/login_model.hpp"
#include "orvex/records/port_forward_model.hpp"
#include "orvex/records/setting_language_model.hpp"
#include "orvex/records/today_list_model.hpp"
#include "orvex/store/preference_keys.hpp"
#include "orvex/store/preferences_store.hpp"

namespace orvex {

class AppPreferences {
 public:
  using MachineIdSource = std::function<std::string()>;

  // `machineId` defaults to readMachineId() on the system's machine-id files.
  explicit AppPreferences(PreferencesStore& store, MachineIdSource machineId = {});

  // The process-wide instance on PreferencesStore::defaultDirectory(),
  // created and loaded on first use, flushed at normal exit.
  static AppPreferences& shared();

  PreferencesStore& store() { return store_; }

  std::optional<SettingLanguageModel> getLanguageModel() const;
  void saveLanguageModel(const SettingLanguageModel& model);

  std::optional<LoginModel> getLoginModel() const;
  // With nothing, removes "LoginModel".
  void saveLoginModel(const std::optional<LoginModel>& model);

  bool getIsLogin() const;  // false when absent
  void saveIsLogin(bool flag);

  std::optional<AutoRefreshModel> getAutoRefreshModel() const;
  void saveAutoRefreshModel(const AutoRefreshModel& model);

  // The machine identifier ("" when unavailable); stored under "uuid" on
  // every call.
  std::string getUUID();
  void saveUUID(const std::string& uuid);

  // "TodayListData": new records go to the front; no de-duplication, no
  // bound (the 24-hour limit is applied by readers).
  void addTodayList(const TodayListModel& record);
  void updateTodayList(const std::vector<TodayListModel>& list);
  std::optional<std::vector<TodayListModel>> getTodayList() const;

  // "ApiHistoryList": each given record is put at the front in turn, so the
  // last given one ends up first.
  void addApiHistoryList(const std::vector<TodayListModel>& records);
  void updateApiHistoryList(const std::vector<TodayListModel>& list);
  std::optional<std::vector<TodayListModel>> getApiHistoryList() const;

  // "PortForwardListData" as rows; the port table keeps its own rules.
  std::optional<std::vector<PortForwardModel>> getPortForwardList() const;
  void savePortForwardList(const std::vector<PortForwardModel>& rows);

  // Text keys kept verbatim ("BeginPort", "PortNum", "Limit Country",
  // "area_json", "isp_json", "postal_json", "PortForwardListData"); nothing
  // when absent or not text.
  std::optional<std::string> getText(std::string_view key) const;
  void saveText(std::string_view key, std::string text);
  void removeKey(std::string_view key);

 private:
  // The two record lists grow without bound and are rewritten on every
  // change; the last list written or read is kept decoded next to the stored
  // value it came from, so an unchanged key is never decoded again and
  // adding one record does not re-encode the others.
  struct DecodedList {
    std::shared_ptr<const PreferencesStore::Value> source;
    std::vector<TodayListModel> records;
  };

  std::optional<std::vector<TodayListModel>> readRecordList(std::string_view key) const;
  void writeRecordList(std::string_view key, const std::vector<TodayListModel>& list);
  void prependToRecordList(std::string_view key, const std::vector<TodayListModel>& front);
  DecodedList& decodedListFor(std::string_view key) const;

  PreferencesStore& store_;
  MachineIdSource machineId_;
  mutable std::mutex listsMutex_;
  mutable DecodedList todayList_;
  mutable DecodedList apiHistoryList_;
};

}  // namespace orvex
