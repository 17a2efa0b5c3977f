#include "engine/Ref.hpp"

#include <cassert>
#include <vector>

namespace engine {
namespace {

std::vector<Ref*>& pool() {
  static std::vector<Ref*> objects;
  return objects;
}

}  // namespace

Ref::~Ref() = default;

void Ref::retain() {
  assert(referenceCount_ > 0);
  ++referenceCount_;
}

void Ref::release() {
  assert(referenceCount_ > 0);
  if (--referenceCount_ == 0) {
    delete this;
  }
}

Ref* Ref::autorelease() {
  pool().push_back(this);
  return this;
}

void drainAutoreleasePool() {
  // Releasing may free nodes whose destructors autorelease others; keep draining until empty.
  while (!pool().empty()) {
    std::vector<Ref*> batch;
    batch.swap(pool());
    for (Ref* object : batch) {
      object->release();
    }
  }
}

int autoreleasePoolSize() {
  return static_cast<int>(pool().size());
}

}  // namespace engine
