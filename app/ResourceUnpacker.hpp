#pragma once

#include <string>

#include "engine/AssetManifest.hpp"

// Copies the installed assets into the writable path's "Resources/" folder when that folder's
// version stamp differs from the installed manifest's version.
class ResourceUnpacker {
 public:
  // The stamp file inside the unpacked folder; its leading dot keeps it apart from asset names.
  static constexpr const char* kStampName = ".assets-version";
  // What must stay free on the data folder's disk after unpacking: the settings file and its
  // temporary at their largest, and the analytics file, with a margin.
  static constexpr unsigned long long kKeepFreeBytes = 2 * 1024 * 1024;

  // `manifest` may be null (no installed assets): then nothing is ever unpacked.
  ResourceUnpacker(std::string packagedFolder, const engine::AssetManifest* manifest,
                   std::string targetFolder);

  // True when the target folder exists (as a folder or anything else under that name).
  bool targetExists() const;
  // The version check: true when there are installed assets and the target does not hold them
  // (no stamp, another stamp, or the target is not a real folder).
  bool needsUnpacking() const;
  // Copies the assets. False when anything went wrong (each reason logged with its file name);
  // the stamp is then not written. Only what the manifest lists is copied, and only as plain names
  // inside the folder: a name that could leave the folder, a source that is not a regular file (a
  // symlink, a folder, a device) or a target that is a symlink is never followed. Each file is
  // written under a temporary name and renamed into place; other entries of the folder are
  // removed; the folder is flushed to disk once and the stamp is written last, so an interrupted
  // copy is redone at the next launch.
  bool unpack() const;
  // The unpacked copy is only a copy: the installed assets stay reachable behind the search path.
  // So it is never made where it would leave the data folder's disk without room for the settings
  // (hasRoom), and it is the first thing given up when they cannot be saved for want of room
  // (giveUp).
  //
  // Whether the target's disk has room for the copy and still kKeepFreeBytes after it (the files
  // it would replace counted as freed). False with the figures in `why`; true when the free space
  // cannot be told (nothing to go by).
  bool hasRoom(std::string& why) const;
  // Removes the unpacked copy, stamp first (so a removal cut short is redone as a copy at the
  // next launch). True when anything was removed.
  bool giveUp() const;

 private:
  std::string packagedFolder_;
  const engine::AssetManifest* manifest_;
  std::string targetFolder_;  // without a trailing '/'
};
