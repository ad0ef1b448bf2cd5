/*
 * Holds the payout items and payout specifications of the economy module, binds them to named
 * fields and lends them out by reference. The installer owns one settings object, binds it from a
 * nested object next to the context keys, and returns that same shared object from Settings().
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/IModule.h"
#include "core/ModuleFactory.h"
#include "core/SettingsInstaller.h"
#include "core/contracts/IGameEconomicsManager.h"

namespace kivo {

// The economy settings: the payout items and the payout specifications.
class GameEconomicsSettings : public ModuleSettings, public IGameEconomicsSettings {
 public:
  void Bind(engine::Fields& f) override {
    ModuleSettings::Bind(f);
    f("payoutContentItems", payoutContentItems);
    f("allPayoutSpecs", allPayoutSpecs);
  }

  // The reference points into this object's own vector, so it must not outlive the settings, and a
  // later Bind may change what it shows.
  const std::vector<PayoutSpecification>& GetAllPayoutSpecs() const override { return allPayoutSpecs; }
  const std::vector<PayoutContentItem>& GetPayoutContentItems() const override { return payoutContentItems; }
  std::vector<std::shared_ptr<KivoContentItem>> GetShopCategoryItems(
      const std::shared_ptr<IGameModManager>& gameModManager) const override;
  std::vector<std::shared_ptr<KivoContentItem>> GetCurrencyItems(
      const std::shared_ptr<IGameModManager>& gameModManager) const override;

  std::vector<PayoutContentItem> payoutContentItems;
  std::vector<PayoutSpecification> allPayoutSpecs;
};

// Binds the economy settings when the context chosen for "game-economics-module" is one of its ContextKeys.
class GameEconomicsSettingsInstaller : public SettingsInstaller<kivo::GameEconomicsSettings, IGameEconomicsSettings> {
 public:
  GameEconomicsSettingsInstaller() { contextKeys = {"Base"}; }
  void Bind(engine::Fields& f) override {
    f("ContextKeys", contextKeys);
    // When the nested object cannot be opened, the settings keep the values they had.
    if (f.BeginObject("GameEconomicsSettings")) {
      GameEconomicsSettings->Bind(f);
      f.EndObject();
    }
  }

  // Created together with the installer, because Bind dereferences it without a null check. The
  // member has the same name as its type, hence the kivo:: prefix on the type.
  std::shared_ptr<kivo::GameEconomicsSettings> GameEconomicsSettings = std::make_shared<kivo::GameEconomicsSettings>();

 protected:
  std::string_view ModuleKey() const override { return ModuleKeys::GameEconomics; }
  std::shared_ptr<kivo::GameEconomicsSettings> Settings() const override { return GameEconomicsSettings; }
};

}  // namespace kivo
