/*
 * Calls registered C++ functions by class path, method name and a signature in the JVM's
 * descriptor notation. A caller looks a method up with getStaticMethodInfo(), passes arguments to
 * callStaticVoidMethod(), which checks them against the signature before running the function, and
 * ends with releaseClass(). String arguments are made and freed by newString() and
 * releaseString(). One process-wide registry holds the methods, the optional call journal and the
 * counts of unreleased strings and class references.
 */
#include "engine/StaticCall.hpp"

#include <cassert>
#include <cinttypes>
#include <cstdio>
#include <map>
#include <tuple>

#include "engine/Log.hpp"
#include "engine/ProcessReset.hpp"

namespace engine {
namespace {

constexpr std::string_view kStringType = "Ljava/lang/String;";
// A long session must not grow the call journal without end.
constexpr size_t kMaxRecords = 10000;

using MethodKey = std::tuple<std::string, std::string, std::string>;

struct Registry {
  std::map<MethodKey, StaticMethod, std::less<>> methods;
  int liveStrings = 0;
  int liveClassRefs = 0;
  bool recording = false;
  std::vector<StaticCallRecord> records;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

bool argumentMatches(const StaticCallArg& arg, const std::string& kind) {
  if (kind == "I")
    return std::holds_alternative<std::int32_t>(arg);
  if (kind == "J")
    return std::holds_alternative<std::int64_t>(arg);
  if (kind == "Z")
    return std::holds_alternative<bool>(arg);
  if (kind == "F")
    return std::holds_alternative<float>(arg);
  // parseSignature() yields only the four letters above or the string type, so what is left is a
  // string; a null pointer matches too.
  return std::holds_alternative<const PlatformString*>(arg);
}

std::string describeArgument(const StaticCallArg& arg) {
  char text[64];
  if (const auto* value = std::get_if<std::int32_t>(&arg)) {
    std::snprintf(text, sizeof text, "%" PRId32, *value);
  } else if (const auto* value = std::get_if<std::int64_t>(&arg)) {
    std::snprintf(text, sizeof text, "%" PRId64, *value);
  } else if (const auto* value = std::get_if<bool>(&arg)) {
    return *value ? "true" : "false";
  } else if (const auto* value = std::get_if<float>(&arg)) {
    std::snprintf(text, sizeof text, "%g", static_cast<double>(*value));
  } else {
    // A null string is recorded as empty text, the same as an empty one.
    const PlatformString* string = std::get<const PlatformString*>(arg);
    return string != nullptr ? string->str() : std::string();
  }
  return text;
}

}  // namespace

// Accepts only void methods whose parameters are the four primitive letters or String:
// "(ILjava/lang/String;)V" gives "I" and the string type. An empty result means no parameters only
// when `ok` is true.
std::vector<std::string> StaticCall::parseSignature(std::string_view signature, bool& ok) {
  std::vector<std::string> kinds;
  ok = false;
  if (signature.size() < 3 || signature.front() != '(') {
    return {};
  }
  size_t i = 1;
  while (i < signature.size() && signature[i] != ')') {
    const char letter = signature[i];
    if (letter == 'I' || letter == 'J' || letter == 'Z' || letter == 'F') {
      kinds.emplace_back(1, letter);
      ++i;
    } else if (signature.substr(i, kStringType.size()) == kStringType) {
      kinds.emplace_back(kStringType);
      i += kStringType.size();
    } else {
      return {};
    }
  }
  // Without a closing parenthesis `i` stands at the end, substr() gives empty text, and the
  // signature is refused here.
  if (signature.substr(i) != ")V") {
    return {};
  }
  ok = true;
  return kinds;
}

bool StaticCall::registerStaticMethod(std::string_view classPath, std::string_view methodName,
                                      std::string_view signature, StaticMethod method) {
  bool ok = false;
  parseSignature(signature, ok);
  if (!ok || classPath.empty() || methodName.empty() || !method) {
    logWarning("Couldn't register the static method %.*s.%.*s %.*s: malformed",
               static_cast<int>(classPath.size()), classPath.data(), static_cast<int>(methodName.size()),
               methodName.data(), static_cast<int>(signature.size()), signature.data());
    return false;
  }
  // Registering the same key again replaces the earlier method.
  registry().methods[MethodKey{classPath, methodName, signature}] = std::move(method);
  return true;
}

void StaticCall::unregisterClass(std::string_view classPath) {
  std::erase_if(registry().methods,
                [classPath](const auto& entry) { return std::get<0>(entry.first) == classPath; });
}

// The live counts stay, since strings and class references handed out before still have to be
// released.
void StaticCall::unregisterAll() {
  Registry& r = registry();
  r.methods.clear();
  r.records.clear();
}

bool StaticCall::hasClass(std::string_view classPath) {
  for (const auto& entry : registry().methods) {
    if (std::get<0>(entry.first) == classPath) {
      return true;
    }
  }
  return false;
}

bool StaticCall::getStaticMethodInfo(StaticMethodInfo& info, std::string_view classPath,
                                     std::string_view methodName, std::string_view signature) {
  Registry& r = registry();
  const auto found = r.methods.find(MethodKey{classPath, methodName, signature});
  if (found == r.methods.end()) {
    return false;
  }
  info.classPath = classPath;
  info.methodName = methodName;
  info.signature = signature;
  info.method = found->second;  // a copy: the method may unregister its class while it runs
  // Each successful lookup counts one reference, which one releaseClass() gives back. An `info`
  // that still holds one must be released first, or two are counted and one returned.
  info.holdsClassRef = true;
  ++r.liveClassRefs;
  return true;
}

void StaticCall::callStaticVoidMethod(const StaticMethodInfo& info,
                                      std::initializer_list<StaticCallArg> args) {
  bool ok = false;
  const std::vector<std::string> kinds = parseSignature(info.signature, ok);
  bool matches = ok && info.method && kinds.size() == args.size();
  for (size_t i = 0; matches && i < kinds.size(); ++i) {
    matches = argumentMatches(args.begin()[i], kinds[i]);
  }
  if (!matches) {
    assert(false && "static call arguments do not match the signature");
    logWarning("Static call %s.%s %s: arguments do not match", info.classPath.c_str(),
               info.methodName.c_str(), info.signature.c_str());
    return;
  }
  Registry& r = registry();
  if (r.recording) {
    StaticCallRecord record{info.classPath, info.methodName, info.signature, {}};
    for (const StaticCallArg& arg : args) {
      record.args.push_back(describeArgument(arg));
    }
    // At 10000 records the older 5000 go at once, so the shifting is paid once in 5000 calls
    // rather than on each.
    if (r.records.size() >= kMaxRecords) {
      r.records.erase(r.records.begin(), r.records.begin() + kMaxRecords / 2);
    }
    r.records.push_back(std::move(record));
  }
  // The record is written first, so calls made from inside the method follow it in the journal.
  // The span covers the caller's temporary list, so a method must copy what it keeps.
  info.method(std::span<const StaticCallArg>(args.begin(), args.size()));
}

// The flag keeps a second release from lowering the count twice; clearing the method makes a later
// call through this `info` fail the argument check.
void StaticCall::releaseClass(StaticMethodInfo& info) {
  if (info.holdsClassRef) {
    info.holdsClassRef = false;
    --registry().liveClassRefs;
  }
  info.method = nullptr;
}

// The caller owns the string and hands it back through releaseString(), which keeps the count
// right.
const PlatformString* StaticCall::newString(std::string_view text) {
  ++registry().liveStrings;
  return new PlatformString(std::string(text));
}

void StaticCall::releaseString(const PlatformString* string) {
  if (string == nullptr) {
    return;
  }
  --registry().liveStrings;
  delete string;
}

int StaticCall::liveReferences() {
  const Registry& r = registry();
  return r.liveStrings + r.liveClassRefs;
}

void StaticCall::setRecording(bool enabled) {
  registry().recording = enabled;
  // Switching off discards the journal, so take the records first.
  if (!enabled) {
    registry().records.clear();
  }
}

std::vector<StaticCallRecord> StaticCall::takeCallRecords() {
  std::vector<StaticCallRecord> taken;
  taken.swap(registry().records);
  return taken;
}

namespace {

// Put back by resetProcessState().
const ProcessReset kStaticCallReset{ResetStage::Rest, &StaticCall::unregisterAll};

}  // namespace

}  // namespace engine
