/*
 * Supplies the part of a CompanyScene that depends on the answer; the base awaits Reaction before
 * its shared ending. Both known answers take 0.25 + 2 = 2.25 s.
 */
#include "levels/story/BabyIsLonely/GameManager.h"

namespace BabyIsLonely {

namespace story = kivo::story;
using engine::Wait;

void GameManager::Bind(engine::Fields& f) {
  CompanyScene::Bind(f);
  f("babyFriend", babyFriend);
}

engine::Routine GameManager::Reaction(int val) {
  if (val == 1) {
    co_await Wait(0.25f);
    story::Trigger(animBaby, "Claps");
    story::Show(babyFriend);
    co_await Wait(2.0f);
  } else if (val == 2) {
    co_await Wait(0.25f);
    story::Trigger(animBaby, "Claps");
    story::Show(toyForKid);
    co_await Wait(2.0f);
  }
}

}  // namespace BabyIsLonely
