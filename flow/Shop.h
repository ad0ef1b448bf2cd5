#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "flow/GameSettings.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Graphic.h"

namespace kivo {

class BabyShopItems;

// One baby-room item: its place in the room and the copy that flies there when it is bought.
class ItemShopPlacement : public engine::Component {
 public:
  ItemShopPlacement();
  void Bind(engine::Fields& f) override;
  void EnableIt(bool shown);
  void OnBought(BabyShopItems& room);
  void TweenCompleted();
  void ReloadShop();

  engine::Ref<engine::Renderer> ren;
  engine::Ref<engine::GameObject> cloneObj;
  engine::Ref<engine::GameObject> lookPointCam;
  engine::Ref<engine::GameObject> lookPoint;
  engine::Ref<engine::GameObject> movePointCam;
  engine::Ref<engine::GameObject> movePoint;
  bool forceDisable = false;
  engine::Ref<BabyShopItems> shopTimes;
};

// The baby room: shows the bought items and the chosen wall, and flies its camera to a purchase.
class BabyShopItems : public engine::Component {
 public:
  BabyShopItems();
  void Bind(engine::Fields& f) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void ItemPurchase(int id);
  void AttachmentCompleted();
  void UpdateList();

  std::shared_ptr<GameSettings> gameSettings;
  std::vector<engine::Ref<ItemShopPlacement>> listOfItems;
  std::vector<engine::Ref<engine::GameObject>> walls;
  engine::Vec3 camDefaultPosition{0.0f};
  engine::Vec3 camDefaultRotation{0.0f};
  engine::Ref<engine::GameObject> movePoint;
  engine::Ref<engine::GameObject> lookPoint;
  engine::Ref<engine::Camera> cam;
};

// The coin shop of baby-room items: one item at a time with its price and a buy button.
class Shop : public engine::Component {
 public:
  static inline engine::Ref<Shop> Instance;

  Shop();
  void Bind(engine::Fields& f) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void ButtonOnClick(int id);
  void ButtonLeft();
  void ButtonRight();
  void ButtonBuy();
  void ButtonClose();
  void ShowShop();
  void SetPanelVisibilityTo(bool shown);
  void ItemPurchase(int id);
  void DisableFlashC();

  static bool IsItemBought(int id);
  static void SetIsItemBoughtTo(int id, std::string_view value);

  std::vector<engine::Ref<engine::GameObject>> panelContent;
  std::vector<engine::Ref<engine::GameObject>> objs;
  int currentId = 1;
  engine::Ref<engine::GameObject> leftContent;
  engine::Ref<engine::GameObject> rightContent;
  engine::Ref<engine::GameObject> buyButton;
  engine::Ref<engine::Text> textPrice;
  std::vector<int> prices;
  engine::Ref<engine::GameObject> currencyRed;
  engine::Ref<engine::Text> textCoins;
  engine::Ref<BabyShopItems> shopContent;

 private:
  void Refresh();
  const int* PriceOf(int id) const;
};

}  // namespace kivo
