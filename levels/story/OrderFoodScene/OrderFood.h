#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

namespace OrderFoodScene {

// The order page on her phone: one item of each of three pairs is ticked; the third pair ticked ends
// the scene. Item 0 belongs to no pair.
class OrderFood : public engine::Component {
 public:
  struct ItemData {
    engine::Ref<engine::GameObject> tick;
    void Bind(engine::Fields& f) { f("tick", tick); }
  };

  OrderFood();
  void Bind(engine::Fields& f) override;

  // An item button (1 to 6 are in pairs).
  void ButtonItem(int val);

  int counter = 0;
  std::vector<ItemData> items;

 private:
  void SetTick(size_t item, bool shown);
};

}  // namespace OrderFoodScene
