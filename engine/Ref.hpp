#pragma once

namespace engine {

// Intrusive reference counting for engine objects that the scene graph shares. A new object starts
// with one reference; `autorelease` hands that reference to the frame's pool, which lets it go at
// the end of the frame, so an object created and never kept is freed then.
class Ref {
 public:
  Ref() = default;
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref();

  void retain();
  void release();
  Ref* autorelease();
  int referenceCount() const { return referenceCount_; }

 private:
  int referenceCount_ = 1;
};

// Releases every object handed to `autorelease` since the last drain. The director drains it at the
// end of each frame; tests drain it themselves.
void drainAutoreleasePool();
int autoreleasePoolSize();

}  // namespace engine
