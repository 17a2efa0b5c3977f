// Hooks for the browser tests, built only with VELMORA_WEB_TEST_HOOKS. The page calls
// velmoraTestState() and gets the game's state as one JSON object, in the shape velmora-sim's
// `state` writes it (gamestate/StateReader.hpp): the running screen and the popups over it with
// their named members, and while a board runs, its cards and buttons, each with its box in canvas
// pixels, origin top left, so a test can tap what it sees. More entry points make the game's
// platform requests (a link, a shared score), show the rewarded video and a message box, start
// music as its screens will, read a picture's pixels back from the browser on demand (the game
// itself never does), and compare the canvas, which draws only what changed, with the same frame
// drawn whole, tell what the frame loop has done (to see that a still screen sleeps), and hold
// the frame loop so that a test steps it frame by frame.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "app/NativeInterface.hpp"
#include "backends/web/WebBackend.hpp"
#include "engine/AudioEngine.hpp"
#include "engine/Director.hpp"
#include "engine/ImageDecoder.hpp"
#include "engine/MessageBox.hpp"
#include "gamestate/StateReader.hpp"
#include "platform/JsonOut.hpp"
#include "platform/Services.hpp"

// The answer is malloc'd; the caller frees it.
extern "C" EMSCRIPTEN_KEEPALIVE char* velmoraTestState() {
  platform::JsonOut json;
  json.beginObject();
  for (const gamestate::StateKey& key : gamestate::stateKeys()) {
    json.key(key.name);
    key.write(json);
  }
  json.endObject();
  return strdup(json.text().c_str());
}

// The game's own requests to the platform side, as the screens will make them, so the tests can
// see what the page does with them. The game makes them inside a frame: a sleeping loop wakes first.
extern "C" EMSCRIPTEN_KEEPALIVE void velmoraTestOpenUrl(const char* link) {
  web::WebBackend::wakeBeforeInput();
  NativeInterface::OpenURL(link);
}

extern "C" EMSCRIPTEN_KEEPALIVE void velmoraTestShareScore(float score) {
  web::WebBackend::wakeBeforeInput();
  NativeInterface::OpenShareActivityWithScore(score);
}

extern "C" EMSCRIPTEN_KEEPALIVE void velmoraTestPlayMusic(const char* fileName) {
  web::WebBackend::wakeBeforeInput();
  engine::AudioEngine::getInstance().playBackgroundMusic(fileName, true);
}

extern "C" EMSCRIPTEN_KEEPALIVE void velmoraTestShowVideo() {
  web::WebBackend::wakeBeforeInput();
  platform::rewardedVideo().show("test");
}

extern "C" EMSCRIPTEN_KEEPALIVE void velmoraTestShowMessage() {
  web::WebBackend::wakeBeforeInput();
  engine::MessageBox::getInstance().show("Velmora", "A message from the game");
}

// Pixel (x, y) of a picture file as the game's decoder copies it out of the browser, with the
// picture's size: "[r,g,b,a,width,height]", or null when the file cannot be decoded or the pixel
// is outside it. Malloc'd; the caller frees it.
extern "C" EMSCRIPTEN_KEEPALIVE char* velmoraTestPicturePixel(const char* fileName, int x, int y) {
  std::string reason;
  const std::optional<engine::Image> image = engine::ImageDecoder::getInstance().decodeFile(fileName, reason);
  if (!image || x < 0 || y < 0 || x >= image->width || y >= image->height) {
    return strdup("null");
  }
  const std::uint8_t* pixel =
      image->pixels.data() +
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(image->width) + static_cast<std::size_t>(x)) *
          4;
  std::string answer = "[";
  for (int c = 0; c < 4; ++c) {
    answer += std::to_string(pixel[c]) + ",";
  }
  answer += std::to_string(image->width) + "," + std::to_string(image->height) + "]";
  return strdup(answer.c_str());
}

// The last frame drawn whole on a canvas of its own, compared with the page's canvas:
// {"width", "height", "differing" (pixels), "largest" (channel difference), "box" (around the
// differing pixels, or null)}, or null before the game started. Malloc'd; the caller frees it.
extern "C" EMSCRIPTEN_KEEPALIVE char* velmoraTestCompareWholeFrame() {
  web::WebBackend* backend = web::WebBackend::running();
  return backend != nullptr ? backend->compareWithWholeFrame() : strdup("null");
}

// Holds the frame loop (1) or lets it go (0): while held, frames run only as velmoraTestStepFrames
// asks, so a test sees every frame of an animation in order however busy the machine is.
extern "C" EMSCRIPTEN_KEEPALIVE void velmoraTestHoldFrames(int hold) {
  if (web::WebBackend* backend = web::WebBackend::running()) {
    backend->holdFrames(hold != 0);
  }
}

// While held: runs `count` frames of `seconds` each; returns how many of them were drawn.
extern "C" EMSCRIPTEN_KEEPALIVE int velmoraTestStepFrames(int count, double seconds) {
  web::WebBackend* backend = web::WebBackend::running();
  return backend != nullptr ? backend->stepHeldFrames(count, seconds) : 0;
}

// The frame loop since the launch: {"animationFrames" (turns run by the browser's animation
// frames), "timerWakes" (turns run by the sleep's timer), "steps" (the director's frame steps),
// "sleeping"}, or null before the game started. Malloc'd; the caller frees it.
extern "C" EMSCRIPTEN_KEEPALIVE char* velmoraTestFrameLoop() {
  const web::WebBackend* backend = web::WebBackend::running();
  if (backend == nullptr) {
    return strdup("null");
  }
  platform::JsonOut json;
  json.beginObject();
  json.key("animationFrames");
  json.value(backend->animationFrames());
  json.key("timerWakes");
  json.value(backend->timerWakes());
  json.key("steps");
  json.value(static_cast<std::int64_t>(engine::Director::getInstance()->getTotalFrames()));
  json.key("sleeping");
  json.value(backend->isSleeping());
  json.endObject();
  return strdup(json.text().c_str());
}
