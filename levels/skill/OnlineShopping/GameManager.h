#pragma once

#include <memory>
#include <string>
#include <vector>

#include "levels/skill/Common/SkillLevel.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace OnlineShopping {

// The phone shop: the mother orders one item of each of six pairs (or, in the quiz form, picks one of two
// pictures per question); either way the same end sequence follows.
class GameManager : public kivo::skill::SkillLevel<GameManager> {
 public:
  static constexpr int kOrders = 6;
  static constexpr int kPageTurnAt = 3;

  GameManager();
  void Bind(engine::Fields& f) override;
  void Update() override;
  void CheckDetials();
  void CompleteTheSequence();

  int buyCount = 0;
  engine::Ref<engine::Animator> item1;
  engine::Ref<engine::GameObject> helpText;
  engine::Ref<engine::Animator> animFemale;
  engine::Ref<engine::Animator> animFace;
  engine::Ref<engine::GameObject> talkingBubble1;
  engine::Ref<engine::GameObject> phonePage;
  bool walkAtEnd = false;
  bool walkToDoor = false;
  engine::Ref<engine::GameObject> walkPoint;

 private:
  engine::Routine StartSequence() override;
  engine::Routine EndSequence();
  void Walk();
};

// One order button; the items come in pairs, each naming the other.
class Item : public engine::Component {
 public:
  Item();
  void Bind(engine::Fields& f) override;
  void BuyItem();

  std::shared_ptr<engine::Sprite> grayButtonSprite;
  std::shared_ptr<engine::Sprite> yelloButtonSprite;
  engine::Ref<engine::Button> oppositeButton;
  engine::Ref<engine::Image> buttonImage;
  engine::Ref<engine::Text> buttonText;
  bool isDone = false;
};

}  // namespace OnlineShopping

// One question of the picture quiz.
struct TripData {
  void Bind(engine::Fields& f);
  std::string header;
  std::shared_ptr<engine::Sprite> sprOption1;
  std::shared_ptr<engine::Sprite> sprOption2;
};

// The picture quiz: one of two pictures for each question, every answer accepted, progress dots filling.
class TripManager : public engine::Component {
 public:
  TripManager();
  void Bind(engine::Fields& f) override;
  void Start() override;
  void OnTick(int val);
  void LoadNext();

  std::vector<TripData> tripData;
  int tripDataCounter = 0;
  std::shared_ptr<kivo::GameSettings> gameSettings;
  engine::Ref<engine::Image> imgTrip1;
  engine::Ref<engine::Image> imgTrip2;
  engine::Ref<engine::Image> imgTrip1Tick;
  engine::Ref<engine::Image> imgTrip2Tick;
  engine::Ref<engine::Text> textHeader;
  std::vector<engine::Ref<engine::Image>> progressDots;
  bool isProgress = false;
  engine::Ref<engine::GameObject> tripPage;
  engine::Ref<engine::GameObject> grp;
  engine::Ref<engine::GameObject> completePage;
  engine::Ref<engine::GameObject> neckless;
  engine::Ref<engine::GameObject> hat;

 private:
  void ShowQuestion();
  engine::Routine QuizEnd();
};
