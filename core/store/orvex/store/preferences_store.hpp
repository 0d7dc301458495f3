#pragma once
// The per-user key-value store behind every setting: keys map to a text or a
// boolean.
//
// Backing: one file per key in an owner-only directory (0700, files 0600,
// checked and fixed when the store opens). Each value is written to a
// temporary file, synced and renamed over the old one, then the directory is
// synced, so after a crash every key holds either its old or its new value.
// Writes go to a background thread that coalesces queued writes per key; a
// huge value (a world catalogue under "area_json") therefore never slows down
// writes of other keys, and the caller never waits for the disk.
//
// Use:
//   orvex::PreferencesStore store{orvex::PreferencesStore::defaultDirectory()};
//   store.setText("BeginPort", "30000");    // visible to the next read at once
//   auto begin = store.getText("BeginPort");
//   store.flush();                          // only when the disk must hold it now
// The application reaches the store through AppPreferences::shared(); tests
// construct their own on a temporary directory.
//
// Loading happens once, synchronously, in the constructor; afterwards all
// reads are served from memory. A file that cannot be read back (truncated,
// garbled, hand-edited) is moved aside as "<file>.corrupt-<time>", logged,
// and the key counts as absent. Log lines name keys, never values.
//
// Thread-safe; the destructor flushes, so nothing set before a normal exit is
// lost.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

namespace orvex {

class PreferencesStore {
 public:
  using Value = std::variant<std::string, bool>;

  // Opens (creating if needed) the store in `directory` and loads it.
  explicit PreferencesStore(std::filesystem::path directory);
  ~PreferencesStore();
  PreferencesStore(const PreferencesStore&) = delete;
  PreferencesStore& operator=(const PreferencesStore&) = delete;

  // $XDG_DATA_HOME/orvex-s5-proxy/prefs, or ~/.local/share/orvex-s5-proxy/prefs.
  static std::filesystem::path defaultDirectory();

  const std::filesystem::path& directory() const { return directory_; }

  // Nothing when absent or when the key holds the other type.
  std::optional<std::string> getText(std::string_view key) const;
  std::optional<bool> getBool(std::string_view key) const;
  std::optional<Value> get(std::string_view key) const;
  // The stored value itself, without copying (null when absent). A new write
  // makes a new value, so pointer identity tells whether a key changed.
  std::shared_ptr<const Value> getShared(std::string_view key) const;
  bool contains(std::string_view key) const;
  std::vector<std::string> keys() const;

  void setText(std::string_view key, std::string text);
  void setBool(std::string_view key, bool flag);
  void remove(std::string_view key);

  // Blocks until every write queued so far is on disk (or has failed and
  // been logged).
  void flush();

  // Bytes the writer thread has written to value files so far (benchmarks).
  std::uint64_t bytesWritten() const { return bytesWritten_.load(); }
  // Number of files the writer has replaced or removed so far.
  std::uint64_t filesWritten() const { return filesWritten_.load(); }

  // File name used for a key: letters, digits, '-' and '_' kept, every other
  // byte as "%XX"; suffix ".pref". Exposed for tests.
  static std::string fileNameForKey(std::string_view key);
  static std::optional<std::string> keyForFileName(std::string_view fileName);

 private:
  using SharedValue = std::shared_ptr<const Value>;  // null = removed

  void load();
  void enqueue(std::string key, SharedValue value);
  void writerLoop();
  void persist(const std::string& key, const SharedValue& value);

  std::filesystem::path directory_;

  mutable std::mutex mutex_;
  std::map<std::string, SharedValue, std::less<>> values_;

  std::mutex queueMutex_;
  std::condition_variable queueChanged_;  // wakes the writer
  std::condition_variable batchDone_;     // wakes flush()
  std::map<std::string, SharedValue> pending_;
  std::uint64_t queuedGeneration_ = 0;
  std::uint64_t doneGeneration_ = 0;
  bool stopping_ = false;

  std::atomic<std::uint64_t> bytesWritten_{0};
  std::atomic<std::uint64_t> filesWritten_{0};
  std::thread writer_;
};

}  // namespace orvex
