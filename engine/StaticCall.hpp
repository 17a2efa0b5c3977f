#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// A text handed across to the platform side. It is made just before a call and released right
// after it; the registry counts the live ones so a leak shows up in tests.
class PlatformString {
 public:
  explicit PlatformString(std::string text) : text_(std::move(text)) {}
  const std::string& str() const { return text_; }

 private:
  std::string text_;
};

// One argument of a static call. The kinds follow the letters of a method signature:
// I (32-bit integer), J (64-bit integer), Z (boolean), F (float), Ljava/lang/String; (a text).
using StaticCallArg = std::variant<std::int32_t, std::int64_t, bool, float, const PlatformString*>;

// A platform static method: takes its arguments in signature order and returns nothing.
using StaticMethod = std::function<void(std::span<const StaticCallArg> args)>;

// What a successful lookup hands out: a held reference to the class and the method to call.
struct StaticMethodInfo {
  std::string classPath;
  std::string methodName;
  std::string signature;
  StaticMethod method;
  bool holdsClassRef = false;
};

// One call that reached the platform side, with its arguments written out as text.
struct StaticCallRecord {
  std::string classPath;
  std::string methodName;
  std::string signature;
  std::vector<std::string> args;
};

// The engine's doorway to the platform side: static methods registered by class path, method name
// and signature, found and called the way a virtual machine's native interface is used. Look the
// method up (a missing one is no error, just "not found"), make the platform strings, call, then
// release the strings and the class reference.
class StaticCall {
 public:
  // Registers a method; the signature must be well formed with a void result ("(J)V"). Replaces a
  // method of the same class, name and signature.
  static bool registerStaticMethod(std::string_view classPath, std::string_view methodName,
                                   std::string_view signature, StaticMethod method);
  static void unregisterClass(std::string_view classPath);
  static void unregisterAll();
  static bool hasClass(std::string_view classPath);

  // Finds the method and takes a reference to its class; false when the class or method is not there.
  static bool getStaticMethodInfo(StaticMethodInfo& info, std::string_view classPath,
                                  std::string_view methodName, std::string_view signature);
  // Calls the method found; the arguments must match its signature (a mismatch is a programming
  // error: asserted, logged and not called).
  static void callStaticVoidMethod(const StaticMethodInfo& info, std::initializer_list<StaticCallArg> args);
  // Releases the class reference taken by getStaticMethodInfo.
  static void releaseClass(StaticMethodInfo& info);

  static const PlatformString* newString(std::string_view text);
  static void releaseString(const PlatformString* string);

  // Strings and class references made and not yet released.
  static int liveReferences();

  // The calls made since the last take, oldest first (kept only while recording is on).
  static void setRecording(bool enabled);
  static std::vector<StaticCallRecord> takeCallRecords();

  // The argument kinds of a well-formed "(...)V" signature, one entry per argument ("I", "J", "Z",
  // "F", "Ljava/lang/String;"); `ok` is false for a malformed signature or another result type.
  static std::vector<std::string> parseSignature(std::string_view signature, bool& ok);
};

}  // namespace engine
