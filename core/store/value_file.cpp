/*
 * Encodes a value as a one-line header with type, length and CRC32 followed by the raw payload,
 * and decodes only content that passes every check. writeAtomically and removeDurably change files
 * through temp-file, rename and directory fsync steps and return an error message, empty on
 * success. readWholeFile reads a file without following symlinks.
 */
#include "value_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <sstream>

namespace orvex::value_file {

namespace {

// The trailing space lets the type field follow the magic directly.
constexpr std::string_view kMagic = "orvex-pref 1 ";

std::uint32_t checksum(std::string_view payload) {
  // crc32 with a null buffer returns the initial value, so an empty payload gets checksum 0.
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes lengths as uInt; feed large payloads in slices.
  constexpr std::size_t kSlice = 1u << 30;
  for (std::size_t offset = 0; offset < payload.size(); offset += kSlice) {
    auto length = std::min(kSlice, payload.size() - offset);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(payload.data() + offset),
                static_cast<uInt>(length));
  }
  return static_cast<std::uint32_t>(crc);
}

// Must be called right after the failing call, before anything else can change errno.
std::string errnoText(const char* step) {
  return std::string(step) + ": " + std::strerror(errno);
}

// write may write fewer bytes than asked; the loop continues from where it stopped and retries on
// EINTR.
bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The directory fsync makes a rename or unlink itself durable, not just the file's data.
std::string syncDirectory(const std::filesystem::path& directory) {
  int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return errnoText("open directory");
  std::string error;
  if (::fsync(dirFd) != 0) error = errnoText("fsync directory");
  ::close(dirFd);
  return error;
}

}  // namespace

// The returned view points into either value or scratch, so both must outlive it.
std::string_view payloadOf(const PreferencesStore::Value& value, std::string& scratch) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  scratch = std::get<bool>(value) ? "true" : "false";
  return scratch;
}

// Example: the text "30000" gives "orvex-pref 1 text 5 <crc>\n", with the length in decimal and
// the checksum in lowercase hex.
std::string header(const PreferencesStore::Value& value, std::string_view payload) {
  std::ostringstream out;
  out << kMagic << (std::holds_alternative<bool>(value) ? "bool" : "text") << ' ' << payload.size()
      << ' ' << std::hex << checksum(payload) << '\n';
  return out.str();
}

std::optional<PreferencesStore::Value> decode(std::string_view content) {
  auto lineEnd = content.find('\n');
  // A file with no newline cannot hold a complete header and is rejected.
  if (lineEnd == std::string_view::npos || !content.starts_with(kMagic)) return std::nullopt;
  std::istringstream fields{std::string(content.substr(kMagic.size(), lineEnd - kMagic.size()))};
  std::string type;
  std::size_t length = 0;
  std::uint32_t crc = 0;
  // std::hex is applied only after the length is read, so length is parsed as decimal and crc as
  // hex, matching what header() writes.
  if (!(fields >> type >> length >> std::hex >> crc)) return std::nullopt;
  std::string rest;
  if (fields >> rest) return std::nullopt;  // trailing garbage in the header

  auto payload = content.substr(lineEnd + 1);
  // An exact length match rejects both truncated files and files with bytes appended after the
  // payload.
  if (payload.size() != length || checksum(payload) != crc) return std::nullopt;
  if (type == "text") return PreferencesStore::Value{std::string(payload)};
  // A bool file with any other payload, such as "yes", or an unknown type falls through to
  // nothing.
  if (type == "bool") {
    if (payload == "true") return PreferencesStore::Value{true};
    if (payload == "false") return PreferencesStore::Value{false};
  }
  return std::nullopt;
}

std::string writeAtomically(const std::filesystem::path& directory, const std::string& fileName,
                            std::string_view headerText, std::string_view payload) {
  auto target = directory / fileName;
  auto temp = directory / (fileName + std::string(kTempMarker));
  // O_NOFOLLOW makes the open fail if the temp path is a symlink; O_TRUNC discards any leftover
  // from an earlier interrupted write.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return errnoText("create temporary file");
  std::string error;
  if (!writeAll(fd, headerText) || !writeAll(fd, payload)) {
    error = errnoText("write");
  } else if (::fsync(fd) != 0) {
    error = errnoText("fsync");
  }
  // A close error is reported only when no earlier step failed, so the first failing step is the
  // one named.
  if (::close(fd) != 0 && error.empty()) error = errnoText("close");
  if (error.empty() && ::rename(temp.c_str(), target.c_str()) != 0) error = errnoText("rename");
  // On any failure the temporary file is removed and the target file is left as it was.
  if (!error.empty()) {
    ::unlink(temp.c_str());
    return error;
  }
  return syncDirectory(directory);
}

std::string removeDurably(const std::filesystem::path& directory, const std::string& fileName) {
  auto target = directory / fileName;
  if (::unlink(target.c_str()) != 0) {
    // A missing file already means the key is removed, so ENOENT is success.
    if (errno == ENOENT) return {};
    return errnoText("unlink");
  }
  return syncDirectory(directory);
}

std::optional<std::string> readWholeFile(const std::filesystem::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::string content;
  // The size from fstat only reserves memory; reading continues to end of file, so a file that
  // grows or shrinks meanwhile is still read whole. An empty file yields "", which decode rejects.
  if (::fstat(fd, &info) == 0 && info.st_size > 0) {
    content.reserve(static_cast<std::size_t>(info.st_size));
  }
  char buffer[1 << 16];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return content;
}

}  // namespace orvex::value_file
