/*
 * Keeps every value in memory from construction onward and persists changes in the background.
 * load() runs once in the constructor and fills values_ from the value files. Each setText,
 * setBool or remove updates values_ and the pending_ queue together in enqueue(). The writer
 * thread takes the whole queue as a batch and hands each key to persist(), which uses value_file
 * to write or remove that key's file. flush() compares the generation counted at its call with the
 * generation the writer has finished. Locks are always taken as mutex_ before queueMutex_, and the
 * writer takes only queueMutex_.
 */
#include "orvex/store/preferences_store.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "orvex/common/logger.hpp"
#include "value_file.hpp"

namespace orvex {

namespace fs = std::filesystem;

namespace {

void logStore(const std::string& text) { Logger::line("preferences: " + text); }

// The store's directory must be private to its owner: session data lives
// here. Creates it when missing and tightens its mode when too open.
bool prepareDirectory(const fs::path& directory) {
  // The parent tree is created first; the leaf itself is made by mkdir with mode 0700, which umask
  // can only narrow, so a new directory is never briefly wider than owner-only. EEXIST is accepted
  // because an existing path is checked below.
  std::error_code error;
  fs::create_directories(directory.parent_path(), error);
  if (!error && ::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
    error = std::error_code(errno, std::generic_category());
  }
  if (error) {
    logStore("cannot create " + directory.string() + ": " + error.message());
    return false;
  }
  struct stat info {};
  // lstat, not stat, so a symlink at this path is refused rather than followed to somewhere else.
  if (::lstat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    logStore(directory.string() + " is not a directory; values are kept in memory only");
    return false;
  }
  if (info.st_uid != ::geteuid()) {
    logStore(directory.string() + " belongs to another user; values are kept in memory only");
    return false;
  }
  // The 07777 mask includes the setuid, setgid and sticky bits, so for example mode 02700 also
  // counts as too open and is reset to 0700.
  if ((info.st_mode & 07777) != 0700) {
    if (::chmod(directory.c_str(), 0700) != 0) {
      logStore("cannot restrict access to " + directory.string());
    } else {
      logStore("restricted access to " + directory.string() + " to its owner");
    }
  }
  return true;
}

void restrictFile(const fs::path& file, const struct stat& info) {
  // Same full mask as for the directory: only exactly 0600 is left alone.
  if ((info.st_mode & 07777) == 0600) return;
  if (::chmod(file.c_str(), 0600) != 0) {
    logStore("cannot restrict access to " + file.filename().string());
  } else {
    logStore("restricted access to " + file.filename().string() + " to its owner");
  }
}

// Example: for "uuid.pref" at stamp 1000 the target is "uuid.pref.corrupt-1000", then
// "uuid.pref.corrupt-1000-1", "-2" and so on while those exist. load() skips any name containing
// the corrupt marker, so moved files are never read back.
void moveAside(const fs::path& file, const std::string& key) {
  auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();
  auto aside = file;
  aside += std::string(value_file::kCorruptMarker) + std::to_string(stamp);
  // Never overwrite an earlier copy kept aside in the same second.
  std::error_code probe;
  for (int n = 1; fs::exists(aside, probe); ++n) {
    aside = file;
    aside += std::string(value_file::kCorruptMarker) + std::to_string(stamp) + "-" +
             std::to_string(n);
  }
  std::error_code error;
  fs::rename(file, aside, error);
  if (error) {
    logStore("value of \"" + key + "\" is unreadable and could not be moved aside (" +
             error.message() + "); ignoring it");
  } else {
    logStore("value of \"" + key + "\" is unreadable; moved to " + aside.filename().string() +
             " and ignored");
  }
}

}  // namespace

fs::path PreferencesStore::defaultDirectory() {
  fs::path base;
  // Only an absolute XDG_DATA_HOME is used; an empty or relative one falls through to HOME, then
  // the password entry, then /tmp.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
      const struct passwd* entry = ::getpwuid(::geteuid());
      home = entry != nullptr ? entry->pw_dir : "/tmp";
    }
    base = fs::path(home) / ".local" / "share";
  }
  return base / "orvex-s5-proxy" / "prefs";
}

// load() runs before the writer thread exists, so values_ is filled with no other thread touching
// the store.
PreferencesStore::PreferencesStore(fs::path directory) : directory_(std::move(directory)) {
  load();
  writer_ = std::thread([this] { writerLoop(); });
}

// Flushing before setting stopping_ makes the writer persist everything queued; writerLoop returns
// only once pending_ is empty.
PreferencesStore::~PreferencesStore() {
  flush();
  {
    std::lock_guard lock(queueMutex_);
    stopping_ = true;
  }
  queueChanged_.notify_all();
  writer_.join();
}

void PreferencesStore::load() {
  if (!prepareDirectory(directory_)) return;
  std::error_code error;
  fs::directory_iterator entries(directory_, error);
  if (error) {
    logStore("cannot list " + directory_.string() + ": " + error.message());
    return;
  }
  // Error-code iteration: a directory that changes or fails mid-listing must
  // not throw out of the constructor.
  for (; entries != fs::directory_iterator(); entries.increment(error)) {
    if (error) {
      logStore("listing " + directory_.string() + " failed: " + error.message());
      break;
    }
    const auto path = entries->path();
    const auto name = path.filename().string();
    // Copies kept aside earlier are left in place and never loaded.
    if (name.find(value_file::kCorruptMarker) != std::string::npos) continue;
    // A leftover "<name>.pref.tmp" comes from a write stopped before its rename; the real file, if
    // any, still holds the previous value.
    if (name.find(std::string(value_file::kSuffix) + std::string(value_file::kTempMarker)) !=
        std::string::npos) {
      // An interrupted write: the value it carried never replaced the old one.
      std::error_code removeError;
      fs::remove(path, removeError);
      logStore("removed unfinished write " + name);
      continue;
    }
    auto key = keyForFileName(name);
    if (!key) continue;  // not ours
    struct stat info {};
    // lstat again refuses symlinks and other non-regular entries that carry a valid key name.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
      logStore("ignoring " + name + ": not a regular file");
      continue;
    }
    restrictFile(path, info);
    auto content = value_file::readWholeFile(path);
    std::optional<Value> value;
    // A file that cannot be read at all and one whose content fails decode are both treated as
    // corrupt and moved aside.
    if (content) value = value_file::decode(*content);
    if (!value) {
      moveAside(path, *key);
      continue;
    }
    values_.emplace(std::move(*key), std::make_shared<const Value>(std::move(*value)));
  }
}

// Returns a copy of the value; getShared avoids the copy.
std::optional<PreferencesStore::Value> PreferencesStore::get(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  return *found->second;
}

std::shared_ptr<const PreferencesStore::Value> PreferencesStore::getShared(
    std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto found = values_.find(key);
  return found == values_.end() ? nullptr : found->second;
}

std::optional<std::string> PreferencesStore::getText(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  // A type mismatch gives nothing: after setBool("IsLogin", true), getText("IsLogin") is empty
  // while get("IsLogin") returns the boolean.
  if (const auto* text = std::get_if<std::string>(found->second.get())) return *text;
  return std::nullopt;
}

std::optional<bool> PreferencesStore::getBool(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  if (const auto* flag = std::get_if<bool>(found->second.get())) return *flag;
  return std::nullopt;
}

bool PreferencesStore::contains(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return values_.find(key) != values_.end();
}

std::vector<std::string> PreferencesStore::keys() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  names.reserve(values_.size());
  for (const auto& [key, value] : values_) names.push_back(key);
  return names;
}

void PreferencesStore::setText(std::string_view key, std::string text) {
  enqueue(std::string(key), std::make_shared<const Value>(std::move(text)));
}

void PreferencesStore::setBool(std::string_view key, bool flag) {
  enqueue(std::string(key), std::make_shared<const Value>(flag));
}

void PreferencesStore::remove(std::string_view key) { enqueue(std::string(key), nullptr); }

// A null value means removal. Because pending_ is a map, writes to one key coalesce: setText(k,
// "a") then setText(k, "b") before the writer wakes leaves only "b" to write. Each call adds one
// to queuedGeneration_ whether or not it coalesced.
void PreferencesStore::enqueue(std::string key, SharedValue value) {
  // Memory and queue change under one lock so that the order of writes to a
  // key is the same in memory and on disk.
  std::lock_guard lock(mutex_);
  if (value) {
    values_.insert_or_assign(key, value);
  } else {
    values_.erase(key);
  }
  {
    std::lock_guard queueLock(queueMutex_);
    pending_.insert_or_assign(std::move(key), std::move(value));
    ++queuedGeneration_;
  }
  queueChanged_.notify_one();
}

// Waits for the writer to finish a batch taken at or after this generation. Example: three sets
// bring queuedGeneration_ to 3; if the writer is already busy with a batch taken at 2,
// doneGeneration_ becomes 2, and flush waits for the next batch, which ends at 3 or later.
void PreferencesStore::flush() {
  std::unique_lock lock(queueMutex_);
  auto target = queuedGeneration_;
  batchDone_.wait(lock, [&] { return doneGeneration_ >= target; });
}

// queueMutex_ is held only while swapping out the queue, so enqueue and flush never wait for disk
// I/O. The generation is read under the same lock as the swap, so every write it counts is in this
// batch or an earlier one.
void PreferencesStore::writerLoop() {
  std::unique_lock lock(queueMutex_);
  for (;;) {
    queueChanged_.wait(lock, [&] { return stopping_ || !pending_.empty(); });
    if (pending_.empty()) return;  // stopping with nothing left
    auto batch = std::move(pending_);
    // A moved-from map is valid but unspecified; clearing makes it certainly empty for the next
    // enqueue.
    pending_.clear();
    auto generation = queuedGeneration_;
    lock.unlock();
    // The batch is a std::map, so files are written in key order, not in the order the calls were
    // made.
    for (const auto& [key, value] : batch) persist(key, value);
    lock.lock();
    doneGeneration_ = generation;
    batchDone_.notify_all();
  }
}

// Booleans go to disk as the text "true" or "false", built in scratch.
void PreferencesStore::persist(const std::string& key, const SharedValue& value) {
  const auto fileName = fileNameForKey(key);
  std::string error;
  if (value) {
    std::string scratch;
    auto payload = value_file::payloadOf(*value, scratch);
    auto headerText = value_file::header(*value, payload);
    error = value_file::writeAtomically(directory_, fileName, headerText, payload);
    // The byte count includes the header line as well as the payload.
    if (error.empty()) bytesWritten_ += headerText.size() + payload.size();
  } else {
    error = value_file::removeDurably(directory_, fileName);
  }
  // Removing a key whose file is already absent also counts here, since removeDurably reports
  // ENOENT as success.
  if (error.empty()) {
    ++filesWritten_;
  } else {
    // The in-memory value stays in effect for the rest of the run.
    logStore("could not save \"" + key + "\": " + error);
  }
}

}  // namespace orvex
