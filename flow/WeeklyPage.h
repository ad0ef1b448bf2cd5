#pragma once

#include <memory>
#include <string>

#include "flow/GameSettings.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"

namespace kivo {

// The page at the end of a pregnancy (later a baby) week: shows the week and pays coins, a small
// amount on "no thanks" or the bonus after a rewarded ad.
class WeeklyPage : public engine::Component {
 public:
  WeeklyPage();
  void Bind(engine::Fields& f) override;
  void Start() override;
  void ButtonNoThanks();
  void ButtonClaim3X();
  void CallBackVideo();
  void NoThanks();

  engine::Ref<engine::Text> textWeekly;
  engine::Ref<engine::Text> textWeekly2;
  engine::Ref<engine::Text> textWeeklyPay;
  engine::Ref<engine::Text> textBonus;
  int weeklyPay = 250;
  int bonusPay = 750;
  int weekNo = 0;
  engine::Ref<engine::GameObject> progressPage;
  bool showProgressPage = false;
  engine::Ref<engine::GameObject> fetus;
  engine::Ref<engine::GameObject> baby;
  engine::Ref<engine::GameObject> noThanks;
  bool isCallBacked = false;
  std::shared_ptr<GameSettings> gameSettings;

 private:
  void Pay(int coins);
  void GoOn();
};

// The pregnancy-progress page after the last pregnancy week: the baby is born.
class WeekProgressPage : public engine::Component {
 public:
  WeekProgressPage();
  void Bind(engine::Fields& f) override;
  void Start() override;
  void ButtonContinue();
  void LoadNextLevel(int l);

  engine::Ref<engine::Text> textLine1;
  engine::Ref<engine::Text> textLine1Shadow;
  engine::Ref<engine::Text> textLine2;
  engine::Ref<engine::Text> textLine2Shadow;
  std::string strLine1;
  std::string strLine2;
  std::shared_ptr<GameSettings> gameSettings;
};

}  // namespace kivo
