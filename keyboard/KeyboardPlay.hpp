#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Geometry.hpp"
#include "engine/KeyboardListener.hpp"
#include "keyboard/Announcer.hpp"
#include "keyboard/FocusCache.hpp"
#include "keyboard/FocusTarget.hpp"

namespace keyboard {

// Play without a pointer: one focus over the running screen, its popups and the board, moved by
// the arrow keys and Tab, used by Return and Space, with the board's H, S, P and F1 shortcuts; L
// says where the focus is and I how the game stands.
// Using an element makes the touch a finger would (a point where the hit test finds that element
// and no other), so every rule of the touch path applies unchanged. It also keeps the lines a
// screen reader says. The application owns it; install() hands it to the director.
class KeyboardPlay : public engine::KeyboardListener {
 public:
  KeyboardPlay() = default;
  ~KeyboardPlay() override;
  KeyboardPlay(const KeyboardPlay&) = delete;
  KeyboardPlay& operator=(const KeyboardPlay&) = delete;

  // Makes this the director's keyboard listener.
  void install();

  void onKeyPressed(engine::KeyCode key) override;
  void onTouchStarted() override;
  void onFrameEnded() override;

  // What the focus rests on now.
  FocusTarget focus();
  // True while the focus ring shows (from a key press to the next touch).
  bool isRingShown() const { return ringShown_; }
  // Whether `key`, Tab or Shift-Tab, would pass the end of the focus order (Tab on the last
  // element, Shift-Tab on the first) and so come round to the other end, or find nothing to
  // focus. Where the game is one stop among others, as on a web page, such a key also moves the
  // page's focus on, out of the game.
  bool tabLeavesGame(engine::KeyCode key);
  // The lines said since the last call.
  std::vector<std::string> takeAnnouncements();
  // Hears every line as it is said.
  void setAnnouncementListener(std::function<void(const std::string&)> listener);

  // The touch id a key's touch uses, apart from any finger's.
  static constexpr int kKeyTouchId = 0x4b59;

 private:
  // Brings the focus up to date with the game (a new owner starts on its first element, a screen
  // whose popup closed on what had the focus before; a focused card that left gives way to the
  // nearest one), says what changed and places the ring. A key or a reader of the game's state
  // works on a scope built for it; the look at the end of each frame may take the kept one.
  enum class Look { Asked, FrameEnd };
  void refresh(Look look = Look::Asked);
  // Notes a new running screen: a board's level is the one played last.
  void noteScreen(const FocusScope& scope);
  // Where the focus starts when `scope`'s owner takes it.
  int startIndex(const FocusScope& scope);
  void move(const FocusScope& scope, int index, engine::KeyCode key);
  // Puts the focus on an element, saying its line unless `say` is false.
  void moveTo(const FocusScope& scope, int index, bool say = true);
  void turnPage(const FocusScope& scope, bool forward);
  // Touches the element at a point where the hit test finds it alone; nothing when no such
  // point exists.
  void activate(const FocusScope& scope, int index);
  static std::optional<engine::Vec2> touchPointFor(const FocusScope& scope, int index);

  // What a key's touch may change, looked at before and after it, so that a touch that changed
  // nothing a line would say is answered with why.
  struct Outcome {
    std::int32_t pickCount = 0;
    std::int32_t cardsLeft = 0;
    bool touchLocked = false;
    bool shuffleReady = false;
    bool timerMode = false;
  };
  static Outcome outcomeOf(const FocusScope& scope);
  // The line for what the touch on element `index` did, when no other line says it (empty when
  // one does).
  static std::string outcomeLine(const FocusScope& scope, int index, const Outcome& before);
  // Why a touch on card `index` of the board picks nothing now (picked, blocked, the board locked
  // after a pair), or empty when it would pick it.
  static std::string whyNoPick(const FocusScope& scope, int index);

  // The scope the end of each frame looks at, built again only when the game changed what it
  // lists: building it every frame doubles the time of the random-touch soak under the sanitizers.
  FocusCache scopes_;
  FocusTarget focus_;
  const void* owner_ = nullptr;
  std::string ownerName_;
  engine::Rect focusBox_;
  // The running screen as last seen (compared, never followed), the focus it had when a popup
  // took over, and the level of the last board shown.
  struct SavedFocus {
    bool saved = false;
    FocusTarget target;
    engine::Rect box;
  };
  const void* screen_ = nullptr;
  std::string screenName_;
  SavedFocus screenFocus_;
  int lastPlayed_ = 0;
  Announcer announcer_;
  bool ringShown_ = false;
  bool touching_ = false;
};

}  // namespace keyboard
