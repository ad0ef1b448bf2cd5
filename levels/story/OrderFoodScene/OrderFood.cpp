/*
 * Keeps at most one tick in each pair of items and counts the ticks after a tap. The count is
 * rebuilt from the tick objects themselves, so what is on screen decides when the scene manager is
 * told that the order is complete.
 */
#include "levels/story/OrderFoodScene/OrderFood.h"

#include <string>

#include "levels/story/OrderFoodScene/GameManager.h"
#include "platform/engine/Log.h"

namespace OrderFoodScene {

OrderFood::OrderFood() {
  Expose("ButtonItem", &OrderFood::ButtonItem);
}

void OrderFood::Bind(engine::Fields& f) {
  f("counter", counter);
  f("items", items);
}

void OrderFood::ButtonItem(int val) {
  if (val >= 1 && val <= 6) {
    // The pairs are (1, 2), (3, 4) and (5, 6).
    const size_t first = static_cast<size_t>(val % 2 == 1 ? val : val - 1);
    // Checks the higher index of the pair, which covers both: item 3 or 4 needs at least five
    // entries, as entry 0 counts too.
    if (first + 1 >= items.size()) {
      engine::Log::Warning("[OrderFood] item " + std::to_string(val) + " is not on the page (" +
                           std::to_string(items.size()) + " items)");
      return;
    }
    // For val 4, first is 3: ticks 3 and 4 go off, then 4 comes on. Clearing must come before
    // setting, or the chosen tick would be lost.
    SetTick(first, false);
    SetTick(first + 1, false);
    SetTick(static_cast<size_t>(val), true);
  }
  counter = 0;
  for (size_t i = 1; i < items.size(); ++i)
    if (items[i].tick && items[i].tick->activeSelf()) ++counter;
  if (counter >= 3)
    if (GameManager* manager = GameManager::instance.get()) manager->OrderFoodCompleted();
}

void OrderFood::SetTick(size_t item, bool shown) {
  if (items[item].tick) items[item].tick->SetActive(shown);
}

}  // namespace OrderFoodScene
