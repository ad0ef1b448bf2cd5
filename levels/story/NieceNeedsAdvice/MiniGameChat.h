#pragma once

#include <memory>
#include <vector>

#include "flow/GameSettings.h"
#include "flow/RewardPages.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace NieceNeedsAdvice {

// The phone chat: the opening messages arrive one by one; a rewarded ad asks what the problem is (more
// chat, one choice, its closing messages), or "busy" skips to the end. It runs once its page shows.
class MiniGameChat : public kivo::PhoneCallRewardReceiver {
 public:
  MiniGameChat();
  void Bind(engine::Fields& f) override;
  void Start() override;

  void ButtonWhatsTheProblem();
  void ButtonBusy();
  void ButtonUIButtons1(int val);
  void CallBackVideo() override;
  void ShowBusyText();

  engine::Ref<engine::GameObject> profile;
  engine::Ref<engine::GameObject> firstTalk;
  std::vector<engine::Ref<engine::GameObject>> otherFirst;
  engine::Ref<engine::GameObject> buttonWhatsTheProblem;
  engine::Ref<engine::GameObject> buttonBusy;
  engine::Ref<engine::GameObject> weeklyPage;
  std::shared_ptr<kivo::GameSettings> gameSettings;
  engine::Ref<engine::Animator> animSecondChat;
  std::vector<engine::Ref<engine::GameObject>> endingChat1;
  std::vector<engine::Ref<engine::GameObject>> endingChat2;
  bool isWeekEnd = false;
  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> continueButton;
  std::vector<engine::Ref<engine::GameObject>> chatList1;
  std::vector<engine::Ref<engine::GameObject>> chatToDisableList1;
  engine::Ref<engine::GameObject> UIButton1;

 private:
  engine::Routine Opening();
  engine::Routine UnlockedChat();
  engine::Routine ClosingMessages(int val);
  engine::Routine Ending();
  void HideAnswers();
};

}  // namespace NieceNeedsAdvice
