#pragma once

#include <memory>
#include <vector>

#include "flow/GameSettings.h"
#include "platform/engine/Component.h"
#include "platform/ui/Graphic.h"

namespace kivo {

// Help images and texts: harvested as other texts, and disabled in the wordless build variant.
class TextAndIMageSettings : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Awake() override;

  std::shared_ptr<GameSettings> gameSettings;
  std::vector<engine::Ref<engine::Image>> listImg;
  std::vector<engine::Ref<engine::Text>> listText;
};

// A choice row: its button texts are blanked in the wordless variant and harvested under the scene.
class UIButtons : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Awake() override;
  void Start() override;

  std::shared_ptr<GameSettings> gameSettings;
  std::vector<engine::Ref<engine::Text>> text;
};

// A flying feedback text; its clip hides it at the end.
class TextFlyer : public engine::Component {
 public:
  TextFlyer();
  void Bind(engine::Fields& f) override;
  void Awake() override;
  void DisableIt();

  engine::Ref<engine::Text> text;
  std::shared_ptr<GameSettings> gameSettings;
};

// Harvests the texts of the listed labels as other texts.
class OtherTextDataMan : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Start() override;

  std::shared_ptr<GameSettings> gameSettings;
  std::vector<engine::Ref<engine::Text>> listText;
};

// The other-text harvest of a label, when the harvest is on and the asset is set.
void HarvestOtherText(const GameSettings* settings, const engine::Text* label);

}  // namespace kivo
