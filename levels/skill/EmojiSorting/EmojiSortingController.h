#pragma once

#include <memory>
#include <vector>

#include "kit/SimpleLine.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/ui/SceneEvent.h"

namespace EmojiSorting {

// One emoji of the line-drawing form, with its green and red outlines.
class EmojiSortingItem : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Correct();
  void Incorrect();
  void Reset();

  engine::Ref<engine::GameObject> correctOutline;
  engine::Ref<engine::GameObject> incorrectOutline;
};

// The line-drawing form: a line follows the finger over the surface from the emoji nearest to the press,
// green over the partner, red over a wrong emoji; on release a right pair stays joined, a wrong line goes.
class EmojiSortingController : public engine::Component {
 public:
  struct ItemPair {
    engine::Ref<EmojiSortingItem> item1;
    engine::Ref<EmojiSortingItem> item2;
    bool done = false;
    void Bind(engine::Fields& f);
    bool Holds(const EmojiSortingItem* item) const { return item && (item1 == item || item2 == item); }
  };

  EmojiSortingController();
  void Bind(engine::Fields& f) override;
  void Update() override;

  // Bound to `onSuccess` in the scene: the level's end sequence.
  void EndSequence();
  // The emoji nearest to the point, item1 before item2 of each pair, the first found on a tie.
  EmojiSortingItem* ClosestItem(const engine::Vec3& point) const;
  ItemPair* PairFromItem(const EmojiSortingItem* item);
  engine::Routine RemoveIncorrect(engine::Ref<kivo::SimpleLine> line, engine::Ref<EmojiSortingItem> item1,
                                  engine::Ref<EmojiSortingItem> item2);

  engine::Ref<engine::Collider> surface;
  engine::Ref<engine::Camera> camera;
  std::vector<ItemPair> itemPairs;
  std::shared_ptr<engine::Material> lineRendererMaterial;
  engine::Color correctColor{0.0f, 1.0f, 0.0f, 1.0f};
  engine::Color incorrectColor{1.0f, 0.0f, 0.0f, 1.0f};
  engine::Color neutralColor{0.0f, 0.0f, 0.0f, 1.0f};
  float lineWidth = 0.01f;
  engine::SceneEvent<> onPairDone{"onPairDone"};
  engine::SceneEvent<> onPairFail{"onPairFail"};
  engine::SceneEvent<> onSuccess{"onSuccess"};

 private:
  bool RayOnSurface(engine::RaycastHit& hit) const;
  void Press();
  void Hold();
  void Release();
  void ColourLine(const engine::Color& color);

  engine::RaycastHit _hitInfo;
  engine::Ref<kivo::SimpleLine> _line;
  std::vector<engine::Vec3> _points;
  engine::Ref<EmojiSortingItem> _selectedItem;
  engine::Ref<EmojiSortingItem> _selectedItem2;
};

}  // namespace EmojiSorting
