#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "backends/headless/HeadlessBackend.hpp"
#include "engine/Director.hpp"
#include "engine/Layer.hpp"
#include "engine/Log.hpp"
#include "engine/Ref.hpp"
#include "engine/Scene.hpp"

// A fresh engine per test: a 1024 x 768 window showing a 1024 x 768 design area, a running scene
// and a headless clock of 1/60 s frames.
class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Director::reset();
    engine::resetLog();
    engine::setLogToStderr(false);
    backend = std::make_unique<headless::HeadlessBackend>(engine::Size{1024.0f, 768.0f});
    auto view = std::make_unique<engine::GLView>("test");
    view->setDesignResolutionSize(1024.0f, 768.0f, engine::ResolutionPolicy::ExactFit);
    director()->setOpenGLView(std::move(view));
    scene = engine::Scene::create();
    director()->runWithScene(scene);
  }

  void TearDown() override {
    engine::Director::reset();
    engine::setLogToStderr(true);
  }

  static engine::Director* director() { return engine::Director::getInstance(); }

  // A child of the running scene.
  engine::Node* addNode(engine::Node* parent = nullptr, int z = 0) {
    engine::Node* node = engine::Node::create();
    (parent != nullptr ? parent : scene)->addChild(node, z);
    return node;
  }

  std::unique_ptr<headless::HeadlessBackend> backend;
  engine::Scene* scene = nullptr;
};
