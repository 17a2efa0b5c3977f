#pragma once

#include <cstdint>
#include <string>

namespace desktop {

// Writes what a screen reader would say, one line each, to the file --announce names: a regular
// file, or a named pipe a speech synthesizer reads. Nothing it does ever makes a frame wait.
//   - A pipe with no reader yet is opened again at each later line (logged once); until a reader
//     comes, the lines are dropped.
//   - Writes never block: a line that does not fit in the pipe (a slow reader) is dropped, and the
//     lines dropped are counted and said in the log once lines get through again. A line only
//     partly written is finished before the next one, so no line is ever torn.
//   - A reader that has gone (the game ignores SIGPIPE) is a logged write error; the pipe is
//     opened again for the next reader.
class AnnouncementWriter {
 public:
  explicit AnnouncementWriter(std::string path);
  ~AnnouncementWriter();
  AnnouncementWriter(const AnnouncementWriter&) = delete;
  AnnouncementWriter& operator=(const AnnouncementWriter&) = delete;

  // The first open: false, with the reason in `error`, when the file cannot be used at all (a
  // missing folder, no permission, a folder); a pipe without a reader is no error.
  bool open(std::string& error);
  void say(const std::string& line);

  std::uint64_t droppedLines() const { return dropped_; }

 private:
  // Opens the file; errno is left as open() left it on failure.
  bool tryOpen();
  void closeFile();
  // Writes as much of `text` as the file takes now; the bytes written, -1 on an error (errno set).
  long writeSome(const std::string& text);
  void drop();
  void reportDropped();

  std::string path_;
  int fd_ = -1;
  std::string unfinished_;  // the rest of a line written only in part
  std::uint64_t dropped_ = 0;
  std::uint64_t droppedUnreported_ = 0;
  bool noReaderLogged_ = false;
  bool writeErrorLogged_ = false;
  bool slowReaderLogged_ = false;
};

}  // namespace desktop
