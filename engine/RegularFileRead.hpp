#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// How reading a whole file went.
enum class FileReadStatus {
  Read,        // the bytes are in the buffer
  Absent,      // no file of that name
  NotRegular,  // a folder, a FIFO, a device or a socket: never read
  TooLarge,    // a regular file larger than the limit: nothing kept
  Failed,      // it could not be opened or read (permissions, too many open files, an I/O error)
};

// Reads the regular file at `path` whole, when it holds at most `maxBytes`. The file is opened
// without blocking and checked on the opened descriptor, so a FIFO or a device put in its place
// never stalls the game and an endless file (/dev/zero) is never read; a file that grows while it
// is read stops at the limit. A symbolic link is followed only with `followLinks`. `reason` says
// what went wrong for every status but Read and Absent.
FileReadStatus readRegularFile(const std::string& path, std::size_t maxBytes, bool followLinks,
                               std::string& bytes, std::string& reason);
FileReadStatus readRegularFile(const std::string& path, std::size_t maxBytes, bool followLinks,
                               std::vector<std::uint8_t>& bytes, std::string& reason);

}  // namespace engine
