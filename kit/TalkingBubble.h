#pragma once

#include <memory>

#include "flow/GameSettings.h"
#include "platform/engine/Component.h"
#include "platform/ui/Graphic.h"

namespace kivo {

// A speech bubble of a story scene. The scene writes its text; the level controller shows and hides its
// object. The wordless variant keeps it alive but out of sight, so controllers need not know about it.
class TalkingBubble : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Awake() override;
  void Start() override;

  std::shared_ptr<GameSettings> gameSettings;
  engine::Ref<engine::Image> topTextHeaderImage;
  engine::Ref<engine::Text> textMain;
  engine::Ref<engine::Text> textTop;
};

}  // namespace kivo
