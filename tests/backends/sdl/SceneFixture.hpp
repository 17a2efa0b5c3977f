/*
 * Resets the process-wide engine state around each test, and in between installs a view before
 * creating and running the scene.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/Director.hpp"
#include "engine/GLView.hpp"
#include "engine/Log.hpp"
#include "engine/Scene.hpp"

// A fresh engine showing a 1024 x 768 design area and a running scene to add nodes to.
class SceneFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Director::reset();
    engine::resetLog();
    engine::setLogToStderr(false);
    auto view = std::make_unique<engine::GLView>("test");
    view->setDesignResolutionSize(1024.0f, 768.0f, engine::ResolutionPolicy::ExactFit);
    engine::Director::getInstance()->setOpenGLView(std::move(view));
    scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    // One frame of 1/60 s has already run when the test body starts.
    engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
  }

  void TearDown() override {
    engine::Director::reset();
    // This setting outlives the fixture, so later tests would inherit it.
    engine::setLogToStderr(true);
  }

  // Repeats the size SetUp gives the view; change both together.
  static constexpr engine::Size kDesign{1024.0f, 768.0f};
  engine::Scene* scene = nullptr;
};
