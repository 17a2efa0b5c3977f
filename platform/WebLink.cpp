/*
 * Turns store and web links into addresses a browser can open, and hands such an address to
 * xdg-open in a child process. webLinkFor is text work only: it checks the link, then keeps it or
 * swaps its market prefix for the web store's. openWithSystemOpener notes each started process in
 * a list and goes through that list on the next call, so ended children are collected then instead
 * of being waited for.
 */
#include "platform/WebLink.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/Log.hpp"

extern char** environ;

namespace platform {
namespace {

constexpr size_t kMaxLinkLength = 2048;
constexpr std::string_view kStoreDetails = "market://details?id=";
constexpr std::string_view kStoreSearch = "market://search?q=";
constexpr std::string_view kWebStoreDetails = "https://play.google.com/store/apps/details?id=";
constexpr std::string_view kWebStoreSearch = "https://play.google.com/store/search?q=";

// Only `text` is folded to lower case, so `prefix` must be given in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) {
    return false;
  }
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
    if (c != prefix[i]) {
      return false;
    }
  }
  return true;
}

bool hasOnlyVisibleCharacters(std::string_view text) {
  for (const char c : text) {
    // Where char is signed, the bytes of UTF-8 letters are negative and would count as below 0x20
    // without this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7f) {
      return false;
    }
  }
  return true;
}

// Openers started earlier that may have ended: collected so none stays a zombie.
std::vector<pid_t>& startedOpeners() {
  static std::vector<pid_t> pids;
  return pids;
}

void reapEndedOpeners() {
  std::erase_if(startedOpeners(), [](pid_t pid) {
    int status = 0;
    const pid_t result = waitpid(pid, &status, WNOHANG);
    // A result of 0 means the opener still runs, so its pid stays listed; ECHILD means there is no
    // such child left to collect.
    return result == pid || (result < 0 && errno == ECHILD);
  });
}

}  // namespace

std::optional<std::string> webLinkFor(std::string_view link) {
  if (link.empty() || link.size() > kMaxLinkLength || !hasOnlyVisibleCharacters(link)) {
    return std::nullopt;
  }
  if (startsWithNoCase(link, "https://") || startsWithNoCase(link, "http://")) {
    const size_t hostStart = link.find("://") + 3;
    if (hostStart >= link.size() || link[hostStart] == '/') {
      return std::nullopt;
    }
    return std::string(link);
  }
  if (startsWithNoCase(link, kStoreDetails) && link.size() > kStoreDetails.size()) {
    return std::string(kWebStoreDetails) + std::string(link.substr(kStoreDetails.size()));
  }
  if (startsWithNoCase(link, kStoreSearch) && link.size() > kStoreSearch.size()) {
    return std::string(kWebStoreSearch) + std::string(link.substr(kStoreSearch.size()));
  }
  return std::nullopt;
}

bool openWithSystemOpener(const std::string& webLink) {
  reapEndedOpeners();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The opener gets no input of ours; its output goes where ours goes.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::string program = "xdg-open";
  std::string argument = webLink;
  // posix_spawnp wants writable strings, hence the two local copies, which must outlive the call.
  char* argv[] = {program.data(), argument.data(), nullptr};
  // The game blocks its end signals (a thread of its own takes them) and ignores SIGPIPE; the
  // opener starts with neither, as any program does.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &pipe);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  // The error comes back as the return value, not in errno. Success says only that the opener
  // started, not that a page opened.
  const int error = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    engine::logWarning("Couldn't start xdg-open for %s: %s", webLink.c_str(), std::strerror(error));
    return false;
  }
  startedOpeners().push_back(pid);
  return true;
}

}  // namespace platform
