/*
 * Sells baby-room items for coins and shows each purchase arriving in the room. Shop checks the
 * balance, saves the new one and the bought flag, then passes the id to BabyShopItems, which hides
 * the shop panels, turns on its camera and lets the item's ItemShopPlacement fly a copy into
 * place. The end of that flight leads back, after a pause, to AttachmentCompleted, which restores
 * the panels and the camera targets. One id indexes the previews, the prices, the room's items and
 * the saved flags, so these must keep the same order.
 */
#include "flow/Shop.h"

#include <string>

#include "flow/StaticData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Math.h"
#include "platform/engine/Road.h"
#include "platform/engine/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/tween/Tween.h"

namespace kivo {

namespace {

// Gives null both for an index outside the list and for an empty slot, so callers need a single
// test.
template <typename T>
T* At(const std::vector<engine::Ref<T>>& list, int index) {
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
  return list[static_cast<size_t>(index)].get();
}

void SetActive(const engine::Ref<engine::GameObject>& o, bool active) {
  if (o) o->SetActive(active);
}

}  // namespace

// --- ItemShopPlacement ---

ItemShopPlacement::ItemShopPlacement() {
  Expose("TweenCompleted", &ItemShopPlacement::TweenCompleted);
  Expose("ReloadShop", &ItemShopPlacement::ReloadShop);
}

void ItemShopPlacement::Bind(engine::Fields& f) {
  f("ren", ren);
  f("cloneObj", cloneObj);
  f("lookPointCam", lookPointCam);
  f("lookPoint", lookPoint);
  f("movePointCam", movePointCam);
  f("movePoint", movePoint);
  f("forceDisable", forceDisable);
  f("shopTimes", shopTimes);
}

// Whether the item is drawn depends on shown, while its renderer's object is active unless
// forceDisable is set. An item not yet bought is therefore active but invisible.
void ItemShopPlacement::EnableIt(bool shown) {
  if (!ren) return;
  ren->SetEnabled(shown);
  ren->gameObject().SetActive(!forceDisable);
}

// Keeps the room for ReloadShop, then hides the real item while its copy flies in. The copy takes
// 1 second and the camera targets 0.8, so the targets are at rest 0.2 seconds before the copy
// lands.
void ItemShopPlacement::OnBought(BabyShopItems& room) {
  shopTimes = &room;
  gameObject().SetActive(true);
  if (ren) ren->SetEnabled(false);
  using engine::Tween;
  using engine::TweenSpace;
  if (cloneObj) {
    cloneObj->SetActive(true);
    // The goal is this item's local position, so the copy ends exactly on the item only if the
    // parents of both share the same placement. The completion message is sent by name and needs
    // TweenCompleted to stay exposed under it.
    Tween::MoveTo(cloneObj->transform(), transform().localPosition(), 1.0f, TweenSpace::Local)
        .OnComplete(gameObject(), "TweenCompleted");
    Tween::RotateTo(cloneObj->transform(), transform().localEulerAngles(), 1.0f, TweenSpace::Local);
  }
  if (movePoint && movePointCam)
    Tween::MoveTo(movePointCam->transform(), movePoint->transform().localPosition(), 0.8f, TweenSpace::Local);
  if (lookPointCam && lookPoint)
    Tween::MoveTo(lookPointCam->transform(), lookPoint->transform().localPosition(), 0.8f, TweenSpace::Local);
}

void ItemShopPlacement::TweenCompleted() {
  if (ren) ren->SetEnabled(true);
  SetActive(cloneObj, false);
  // The pause leaves the placed item in view for 2 seconds before the room camera is turned off.
  Invoke("ReloadShop", 2.0f);
}

void ItemShopPlacement::ReloadShop() {
  if (shopTimes) shopTimes->AttachmentCompleted();
}

// --- BabyShopItems ---

BabyShopItems::BabyShopItems() {
  Expose("ItemPurchase", &BabyShopItems::ItemPurchase);
  Expose("AttachmentCompleted", &BabyShopItems::AttachmentCompleted);
  Expose("UpdateList", &BabyShopItems::UpdateList);
}

void BabyShopItems::Bind(engine::Fields& f) {
  f("gameSettings", gameSettings);
  f("listOfItems", listOfItems);
  f("walls", walls);
  f("camDefaultPosition", camDefaultPosition);
  f("camDefaultRotation", camDefaultRotation);
  f("movePoint", movePoint);
  f("lookPoint", lookPoint);
  f("cam", cam);
}

void BabyShopItems::Awake() {
  // The resting places are taken before a purchase tween moves the targets. Despite its name,
  // camDefaultRotation holds the local position of the look target, not an angle.
  if (movePoint) camDefaultPosition = movePoint->transform().localPosition();
  if (lookPoint) camDefaultRotation = lookPoint->transform().localPosition();
  for (const auto& wall : walls) SetActive(wall, false);
  // With no colour saved this is 0, the first wall. An index without a wall leaves them all
  // hidden.
  const int color = StaticData::GetPaintedColor();
  if (engine::GameObject* wall = At(walls, color)) {
    wall->SetActive(true);
  } else if (!walls.empty()) {
    engine::Log::Warning("[BabyShopItems] saved wall colour " + std::to_string(color) + " has no wall; none shown");
  }
}

void BabyShopItems::Start() {
  UpdateList();
}

// The camera follows the two targets that the purchase tweens move.
void BabyShopItems::Update() {
  if (!cam || !movePoint || !lookPoint) return;
  // The camera covers this share of the remaining distance in a frame: at 60 frames per second t
  // is about 0.033, or 3.3%. It trails the move target smoothly, while LookAt turns it to the look
  // target at once.
  const float t = 2.0f * engine::Time::deltaTime();
  engine::Transform& view = cam->transform();
  view.SetPosition(engine::math::Lerp(view.position(), movePoint->transform().position(), t));
  view.LookAt(lookPoint->transform());
}

void BabyShopItems::UpdateList() {
  const bool ready = gameSettings && gameSettings->isBabyShopReady;
  // In a ready shop item 0 is skipped and keeps its current state, and the others follow their
  // bought flags. When the shop is not ready the loop starts at 0 and hides all of them.
  for (size_t id = ready ? 1 : 0; id < listOfItems.size(); ++id)
    if (auto* item = listOfItems[id].get()) item->EnableIt(ready && Shop::IsItemBought(static_cast<int>(id)));
}

// An unknown id returns before the panels are hidden; otherwise no flight would start and nothing
// would bring them back.
void BabyShopItems::ItemPurchase(int id) {
  ItemShopPlacement* item = At(listOfItems, id);
  if (!item) return;
  gameObject().SetActive(true);
  if (Shop* shop = Shop::Instance.get()) shop->SetPanelVisibilityTo(false);
  if (cam) cam->gameObject().SetActive(true);
  item->OnBought(*this);
}

void BabyShopItems::AttachmentCompleted() {
  if (cam) cam->gameObject().SetActive(false);
  if (Shop* shop = Shop::Instance.get()) shop->SetPanelVisibilityTo(true);
  // The purchase tweens left both targets at the item, so they go back to their resting places for
  // the next flight.
  if (movePoint) movePoint->transform().SetLocalPosition(camDefaultPosition);
  if (lookPoint) lookPoint->transform().SetLocalPosition(camDefaultRotation);
  for (BabyShopItems* room : engine::FindObjectsOfType<BabyShopItems>()) room->UpdateList();
}

// --- Shop ---

Shop::Shop() {
  Expose("ButtonOnClick", &Shop::ButtonOnClick);
  Expose("ButtonLeft", &Shop::ButtonLeft);
  Expose("ButtonRight", &Shop::ButtonRight);
  Expose("ButtonBuy", &Shop::ButtonBuy);
  Expose("ButtonClose", &Shop::ButtonClose);
  Expose("ShowShop", &Shop::ShowShop);
  Expose("SetPanelVisibilityTo", &Shop::SetPanelVisibilityTo);
  Expose("ItemPurchase", &Shop::ItemPurchase);
  Expose("DisableFlashC", &Shop::DisableFlashC);
}

void Shop::Bind(engine::Fields& f) {
  f("panelContent", panelContent);
  f("objs", objs);
  f("currentId", currentId);
  f("leftContent", leftContent);
  f("rightContent", rightContent);
  f("buyButton", buyButton);
  f("textPrice", textPrice);
  f("prices", prices);
  f("currencyRed", currencyRed);
  f("textCoins", textCoins);
  f("shopContent", shopContent);
}

void Shop::Awake() {
  Instance = this;
  // Indexed by item id: item 3 costs 500. An id above 5 has no price, and ButtonBuy ignores it.
  prices = {0, 100, 200, 500, 600, 750};
}

void Shop::Start() {
  Refresh();
}

void Shop::OnDestroy() {
  // A newer shop may have replaced Instance in its Awake; the test keeps the older one from
  // clearing it.
  if (Instance.get() == this) Instance.reset();
}

// Returns a pointer because 0 is a real price, that of item 0; null means the id has no price.
const int* Shop::PriceOf(int id) const {
  if (id < 0 || static_cast<size_t>(id) >= prices.size()) return nullptr;
  return &prices[static_cast<size_t>(id)];
}

void Shop::Refresh() {
  for (const auto& o : objs) SetActive(o, false);
  if (engine::GameObject* preview = At(objs, currentId)) preview->SetActive(true);
  SetActive(buyButton, !IsItemBought(currentId));
  if (const int* price = PriceOf(currentId); price && textPrice) textPrice->SetText(std::to_string(*price));
  if (textCoins) textCoins->SetText(std::to_string(StaticData::GetCoins()));
}

void Shop::ButtonOnClick(int id) {
  currentId = id;
  Refresh();
}

void Shop::ButtonLeft() {
  SetActive(leftContent, true);
  SetActive(rightContent, false);
}

void Shop::ButtonRight() {
  SetActive(rightContent, true);
  SetActive(leftContent, false);
}

// A balance equal to the price is enough. With 250 coins, item 2 at 200 leaves 50, while item 3 at
// 500 changes nothing saved and shows currencyRed for 0.1 seconds.
void Shop::ButtonBuy() {
  const int* price = PriceOf(currentId);
  if (!price) return;
  const int coins = StaticData::GetCoins();
  if (coins < *price) {
    SetActive(currencyRed, true);
    Invoke("DisableFlashC", 0.1f);
    return;
  }
  StaticData::SetCoins(coins - *price);
  // The flag must be saved before the room and Refresh run, as UpdateList reads it to draw the
  // item and Refresh reads it to hide the buy button.
  SetIsItemBoughtTo(currentId, "true");
  engine::Road::Note("coins", "-" + std::to_string(*price) + " shop item " + std::to_string(currentId) + ", balance " +
                                  std::to_string(StaticData::GetCoins()));
  if (shopContent) shopContent->ItemPurchase(currentId);
  Refresh();
}

void Shop::DisableFlashC() {
  SetActive(currencyRed, false);
}

void Shop::ButtonClose() {
  engine::Log::Info("Button Close");
  SetPanelVisibilityTo(false);
}

void Shop::ShowShop() {
  SetPanelVisibilityTo(true);
}

void Shop::SetPanelVisibilityTo(bool shown) {
  for (const auto& panel : panelContent) SetActive(panel, shown);
}

void Shop::ItemPurchase(int id) {
  if (shopContent) shopContent->ItemPurchase(id);
}

// A missing flag reads as an empty string, so an item counts as bought only after exactly "true"
// was stored.
bool Shop::IsItemBought(int id) {
  return engine::PlayerPrefs::GetString("IsItemBought" + std::to_string(id), "") == "true";
}

void Shop::SetIsItemBoughtTo(int id, std::string_view value) {
  engine::PlayerPrefs::SetString("IsItemBought" + std::to_string(id), value);
}

}  // namespace kivo
