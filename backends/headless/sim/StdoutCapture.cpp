/*
 * Redirects descriptor 1 into a temporary file and keeps a duplicate of the original for answers.
 * Text printed through stdio or std::cout lands in the file, where take() collects it, while
 * answer() writes to the duplicate directly. Both streams are flushed before each switch or read,
 * so buffered text ends up on the right side.
 */
#include "backends/headless/sim/StdoutCapture.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace sim {

StdoutCapture::StdoutCapture() {
  std::cout.flush();
  std::fflush(stdout);
  const char* folder = std::getenv("TMPDIR");
  std::string pattern =
      std::string(folder != nullptr && folder[0] == '/' ? folder : "/tmp") + "/velmora-stdout-XXXXXX";
  const int capture = mkstemp(pattern.data());
  if (capture < 0) {
    std::fprintf(stderr, "velmora-sim: couldn't capture standard output: %s\n", std::strerror(errno));
    answerFd_ = STDOUT_FILENO;
    return;
  }
  // The file has no name from here on, and its space is freed once the last descriptor to it
  // closes.
  unlink(pattern.c_str());
  // The duplicate gets a number of 3 or higher, clear of the standard streams, and is closed on
  // exec.
  answerFd_ = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  if (answerFd_ < 0 || dup2(capture, STDOUT_FILENO) < 0) {
    std::fprintf(stderr, "velmora-sim: couldn't capture standard output: %s\n", std::strerror(errno));
    close(capture);
    if (answerFd_ >= 0) {
      close(answerFd_);
    }
    // Without a capture, answers still go out through the untouched descriptor 1.
    answerFd_ = STDOUT_FILENO;
    return;
  }
  captureFd_ = capture;
  active_ = true;
}

StdoutCapture::~StdoutCapture() {
  if (!active_) {
    return;
  }
  std::cout.flush();
  std::fflush(stdout);
  dup2(answerFd_, STDOUT_FILENO);
  close(answerFd_);
  close(captureFd_);
}

std::string StdoutCapture::take() {
  if (!active_) {
    return {};
  }
  std::cout.flush();
  std::fflush(stdout);
  struct stat info {};
  if (fstat(captureFd_, &info) != 0 || info.st_size <= readOffset_) {
    return {};
  }
  const long long available = static_cast<long long>(info.st_size) - readOffset_;
  const size_t wanted =
      static_cast<size_t>(std::min<long long>(available, static_cast<long long>(kMaxTaken)));
  std::string text(wanted, '\0');
  size_t got = 0;
  while (got < wanted) {
    // pread leaves the file offset alone, which matters because descriptor 1 shares it and the
    // next print writes there.
    const ssize_t count =
        pread(captureFd_, text.data() + got, wanted - got, static_cast<off_t>(readOffset_ + got));
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      break;
    }
    got += static_cast<size_t>(count);
  }
  text.resize(got);
  // Skips the dropped bytes too: of 1048676 new bytes, the first 1048576 are returned and 100 are
  // reported as dropped.
  readOffset_ = info.st_size;
  if (available > static_cast<long long>(kMaxTaken)) {
    text +=
        "\n[... " + std::to_string(available - static_cast<long long>(kMaxTaken)) + " more bytes dropped]";
  }
  // The file has been read up to here; start it afresh so a long run does not fill the disk.
  if (ftruncate(captureFd_, 0) == 0) {
    readOffset_ = 0;
    // Truncating does not move the shared offset; without the rewind, the next print would leave a
    // gap of zero bytes before it.
    lseek(STDOUT_FILENO, 0, SEEK_SET);
  }
  return text;
}

bool StdoutCapture::answer(const std::string& line) {
  std::string text = line + "\n";
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    // A write may take only part of the line, so the loop continues from where it stopped.
    const ssize_t count = write(answerFd_, data, left);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count < 0) {
      return false;
    }
    if (count == 0) {
      errno = EIO;
      return false;
    }
    data += count;
    left -= static_cast<size_t>(count);
  }
  return true;
}

}  // namespace sim
