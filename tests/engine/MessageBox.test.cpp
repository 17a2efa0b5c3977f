/*
 * Checks the replaceable message box: the default one writes title and message to the log, and an
 * installed one receives the calls instead. Both the box and the log are global, so teardown puts
 * the default box and stderr output back for later tests.
 */
#include "engine/MessageBox.hpp"

#include <gtest/gtest.h>

#include "engine/Log.hpp"
#include "engine/RecordingMessageBox.hpp"

namespace {

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::resetLog();
    engine::setLogToStderr(false);
  }
  void TearDown() override {
    // Installing null brings back the logging box, which the test of the default relies on
    // whatever the test order.
    engine::MessageBox::install(nullptr);
    engine::setLogToStderr(true);
  }
};

TEST_F(MessageBoxTest, TheDefaultBoxLogsTitleAndMessage) {
  engine::MessageBox::getInstance().show("No Ads To Display.", "Please Try After Sometime.");
  EXPECT_EQ(engine::takeLogLines(),
            (std::vector<std::string>{"Message box: No Ads To Display.: Please Try After Sometime."}));
}

TEST_F(MessageBoxTest, AnInstalledRecordingBoxListsTheBoxesInOrder) {
  auto owned = std::make_unique<engine::RecordingMessageBox>();
  // The reference is taken before ownership moves to MessageBox. The object stays where it is, so
  // the reference holds until teardown installs another box.
  engine::RecordingMessageBox& box = *owned;
  engine::MessageBox::install(std::move(owned));
  engine::MessageBox::getInstance().show("first", "one");
  engine::MessageBox::getInstance().show("second", "two");
  // Taking the boxes also empties the list, as the next check shows.
  EXPECT_EQ(box.takeShown(),
            (std::vector<engine::RecordingMessageBox::Shown>{{"first", "one"}, {"second", "two"}}));
  EXPECT_TRUE(box.shown().empty());
  EXPECT_TRUE(engine::takeLogLines().empty()) << "an installed box replaces the logging one";
}

}  // namespace
