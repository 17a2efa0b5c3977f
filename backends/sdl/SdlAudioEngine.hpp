#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <SDL_stdinc.h>

#include "backends/sdl/PcmTrackPlayer.hpp"
#include "engine/AudioEngine.hpp"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace sdl {

class MusicDecodeWorker;

// The engine's audio through SDL2_mixer: one music stream and effects on mixer channels. Without a
// sound device (logged once) every request is still accepted, and nothing is heard.
class SdlAudioEngine final : public engine::AudioEngine {
 public:
  SdlAudioEngine();
  ~SdlAudioEngine() override;
  SdlAudioEngine(const SdlAudioEngine&) = delete;
  SdlAudioEngine& operator=(const SdlAudioEngine&) = delete;

  // MP3, looping or not: decoded whole first (startDecodedMusic), or else streamed through
  // SDL_mixer as it plays. Files are found through FileUtils; one that is missing or cannot be
  // decoded is logged once with its name and then plays as nothing.
  void playBackgroundMusic(const std::string& fileName, bool loop) override;
  void stopBackgroundMusic() override;
  // Each effect has its own gain and pan under the effects volume. SDL_mixer has no pitch
  // control, so `pitch` is ignored.
  unsigned int playEffect(const std::string& fileName, bool loop = false, float pitch = 1.0f,
                          float pan = 0.0f, float gain = 1.0f) override;
  void stopEffect(unsigned int id) override;
  void pauseAll() override;
  void resumeAll() override;

  // False when no sound device could be opened (the game runs silent).
  bool hasDevice() const { return open_; }
  // Closes the device when no music is loaded and no effect has played for two seconds, so that
  // SDL's sound thread no longer wakes to mix silence; the next effect or music opens it again.
  // Called by the backend's loop from the main thread. True when the device is closed.
  bool closeDeviceIfSilent();
  // Whether the device is open now (closed while silent).
  bool isDeviceOpen() const { return deviceOpen_; }
  bool isMusicPlaying() const;
  bool isEffectPlaying(unsigned int id) const;
  // The mixer volume (0..128) an effect plays at now, -1 when it does not play.
  int effectMixerVolume(unsigned int id) const;
  // The mixer volume (0..128) the music plays at.
  int musicMixerVolume() const;
  // The bytes of the decoded music track that plays now; 0 while it decodes, and for music that
  // is streamed or stopped.
  std::size_t decodedMusicBytes() const;

 protected:
  void onBackgroundMusicVolumeChanged(float volume) override;
  void onEffectsVolumeChanged(float volume) override;

 private:
  struct Channel {
    unsigned int id = 0;
    float gain = 1.0f;
  };

  // The decoded effect, or nullptr when the file cannot be played (logged the first time).
  Mix_Chunk* chunkFor(const std::string& fileName);
  int channelOf(unsigned int id) const;
  int channelVolume(float gain) const;
  // Opens the device again after closeDeviceIfSilent; false (logged once) when it cannot be.
  bool openDevice();
  // Starts decoding an MP3 music track whole, once, on the worker; it plays as soon as it is
  // ready, and the sound thread then only copies its samples (at music volume 0 only counts them),
  // so music at rest costs next to nothing. The game's 36 s mono track decodes to 6 350 400 bytes
  // of 44.1 kHz 16-bit stereo. False, with the bytes handed back, when it would decode to more
  // than 64 MiB: it is then streamed through SDL_mixer as it plays.
  bool startDecodedMusic(const std::string& fileName, std::vector<std::uint8_t>& bytes, bool loop);
  // On the worker thread: a decoded track (or the reason it failed) for the request `ticket`.
  void onMusicDecoded(std::uint64_t ticket, std::vector<std::uint8_t> pcm, std::string failure);
  // Logs, on the main thread, a decode that failed on the worker.
  void logDecodeFailure();

  bool open_ = false;        // a device could be opened at the start
  bool deviceOpen_ = false;  // and is open now
  int frequency_ = 0;        // what the device was opened with
  Uint16 format_ = 0;
  int channelCount_ = 0;
  Uint64 silentSince_ = 0;  // SDL ticks when the last sound was seen
  std::map<std::string, Mix_Chunk*> chunks_;
  std::vector<Channel> channels_;
  Mix_Music* music_ = nullptr;
  std::vector<std::uint8_t> musicBytes_;  // the file music_ plays from
  unsigned int nextId_ = 1;

  // Decoded music, shared by the main thread, the worker and the sound thread (which plays it
  // from SDL_mixer's music hook). Every hold of the lock is a few assignments: nothing is
  // allocated, freed or decoded under it, and no SDL_mixer call is made while it is held.
  struct SharedMusic {
    std::mutex lock;
    PcmTrackPlayer player;
    std::uint64_t wantedTicket = 0;  // the decode worth playing; 0 for none
    bool pending = false;            // music is asked for and decodes
    bool loop = false;
    Uint16 format = 0;                    // the device's, which the track decodes to
    std::string failure;                  // a decode that failed, to be logged
    std::atomic<bool> hasFailure{false};  // failure waits to be logged
  };
  static void SDLCALL mixSharedMusic(void* music, Uint8* stream, int length);

  mutable SharedMusic decoded_;
  // Main thread only.
  bool musicHooked_ = false;  // decoded music is asked for (the hook is installed)
  std::string decodedName_;   // its file, for the log
  std::uint64_t lastTicket_ = 0;
  std::unique_ptr<MusicDecodeWorker> worker_;  // made with the device; joined first on the way out
};

}  // namespace sdl
