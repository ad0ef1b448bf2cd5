#pragma once

#include <string>

#include "ui/GameEconomicsController.h"
#include "ui/KivoShopScreen.h"

// Shared by the shop's own sources (KivoShop*.cpp), which split the shop by concern; not for its users.
namespace kivo::shop_detail {

inline GameEconomicsController* Controller() {
  return GameEconomicsController::Instance();
}
inline std::string RarityName(ShopItemRarity rarity) {
  return std::string(kShopItemRarityNames[static_cast<size_t>(rarity)]);
}

}  // namespace kivo::shop_detail
