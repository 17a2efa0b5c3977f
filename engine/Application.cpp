/*
 * Keeps the pointer to the process's single application object, set by the constructor and cleared
 * by the destructor, and passes the frame interval on to the Director.
 */
#include "engine/Application.hpp"

#include <cassert>

#include "engine/Director.hpp"

namespace engine {
namespace {
Application* instance = nullptr;
}

Application::Application() {
  assert(instance == nullptr && "only one application object per process");
  instance = this;
}

Application::~Application() {
  if (instance == this) {
    instance = nullptr;
  }
}

void Application::setAnimationInterval(float seconds) {
  Director::getInstance()->setAnimationInterval(seconds);
}

void Application::initGLContextAttrs() {}

Application* Application::getInstance() {
  return instance;
}

}  // namespace engine
