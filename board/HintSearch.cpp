// The hint: two pulsing highlights behind two free cards of the first repeated free class.
#include "board/PlayAreaScene.hpp"
#include "engine/IntervalActions.hpp"
#include "engine/Log.hpp"
#include "engine/Sprite.hpp"

void PlayAreaScene::CreateHint() {
  undoPendingPick();
  const FreeClassList freeClasses = collectFreeClasses();
  if (freeClasses.repeats().empty()) {
    return;
  }
  const int chosenClass = freeClasses.repeats().front();
  // The two free cards of that class that come first in drawing order, which need not be the two
  // that made the class a repeat.
  int k = 0;
  for (engine::Node* child : getChildren()) {
    if (child->getTag() != chosenClass || child->getOpacity() != kFreeOpacity) {
      continue;
    }
    ++k;
    engine::logLine("");
    if (hintMarkers[k] == nullptr) {
      engine::Sprite* highlight = engine::Sprite::create("highlight.png");
      hintMarkers[k] = highlight;
      child->addChild(highlight, -1);
      const engine::Size size = child->getContentSize();
      highlight->setPosition(size.width / 2.0f, size.height / 2.0f);
      highlight->runAction(engine::RepeatForever::create(engine::Sequence::create(
          engine::ScaleTo::create(0.5f, 1.05f), engine::ScaleTo::create(0.5f, 1.0f))));
    }
    if (k == 2) {
      break;
    }
  }
}
