/*
 * Keeps the shop's state in a JSON file with a backup beside it. Changes follow one path:
 * LoadOrNew reads the current save, the caller alters that copy, and Write puts the whole of it
 * back. Write fills a temporary file first and then swaps it in, while loading falls back to the
 * backup if the main file is absent or unreadable. Parsing is all or nothing, so a damaged file
 * never yields a partly filled save.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "ui/KivoShopDetail.h"
#include "ui/KivoShopScreen.h"

namespace kivo {
namespace {

using engine::Log;
using ShopJson = nlohmann::json;
using shop_detail::RarityName;

// The reverse of RarityName. Parse rejects the whole text when a name is unknown.
std::optional<ShopItemRarity> RarityNamed(std::string_view name) {
  for (auto rarity : kShopItemRarities)
    if (kShopItemRarityNames[static_cast<size_t>(rarity)] == name) return rarity;
  return std::nullopt;
}

}  // namespace

// --- Save file ---------------------------------------------------------------------------------------------

ShopSave ShopSave::New() {
  ShopSave save;
  for (auto rarity : kShopItemRarities) {
    save.UnlockedShopItems[rarity] = {};
    // -1 means that no item of this rarity is in use.
    save.InUseItemIds[rarity] = -1;
  }
  return save;
}

bool ShopSave::IsUnlocked(ShopItemRarity rarity, int32_t itemId) const {
  auto it = UnlockedShopItems.find(rarity);
  return it != UnlockedShopItems.end() && std::find(it->second.begin(), it->second.end(), itemId) != it->second.end();
}

std::string KivoShopSaver::SavePath() {
  return engine::Application::persistentDataPath() + "/" + std::string(kFileName);
}

std::string KivoShopSaver::Serialize(const ShopSave& save) {
  ShopJson unlocked = ShopJson::object(), inUse = ShopJson::object();
  for (const auto& [rarity, ids] : save.UnlockedShopItems) unlocked[RarityName(rarity)] = ids;
  for (const auto& [rarity, id] : save.InUseItemIds) inUse[RarityName(rarity)] = id;
  ShopJson doc = {{"UnlockedShopItems", unlocked},
                  {"InUseItemIds", inUse},
                  {"ActiveItemCategory", RarityName(save.ActiveItemCategory)}};
  // Written only while a charge is owed, so a file without this key has no debt.
  if (save.Pending) doc["PendingCharge"] = {{"price", save.Pending->price}, {"purseBefore", save.Pending->purseBefore}};
  return doc.dump();
}

std::optional<ShopSave> KivoShopSaver::Parse(std::string_view text) {
  // The last argument turns exceptions off: malformed text gives a discarded value, which fails
  // the object check below.
  const ShopJson doc = ShopJson::parse(text, nullptr, false);
  if (!doc.is_object()) return std::nullopt;
  // at() throws on a missing key and get() on a wrong type. The catch turns both into an empty
  // result, so a file without InUseItemIds, for example, is refused as a whole.
  try {
    ShopSave save;
    for (const auto& [name, ids] : doc.at("UnlockedShopItems").items()) {
      auto rarity = RarityNamed(name);
      if (!rarity) return std::nullopt;
      save.UnlockedShopItems[*rarity] = ids.get<std::vector<int32_t>>();
    }
    for (const auto& [name, id] : doc.at("InUseItemIds").items()) {
      auto rarity = RarityNamed(name);
      if (!rarity) return std::nullopt;
      save.InUseItemIds[*rarity] = id.get<int32_t>();
    }
    auto active = RarityNamed(doc.at("ActiveItemCategory").get<std::string>());
    if (!active) return std::nullopt;
    save.ActiveItemCategory = *active;
    if (auto it = doc.find("PendingCharge"); it != doc.end())
      save.Pending = ShopSave::PendingCharge{it->at("price").get<int32_t>(), it->at("purseBefore").get<int32_t>()};
    return save;
  } catch (const ShopJson::exception&) {
    return std::nullopt;
  }
}

std::optional<ShopSave> KivoShopSaver::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing file and one that does not parse both give an empty result.
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str());
}

std::optional<ShopSave> KivoShopSaver::LoadUnlockedShopItems() {
  // With an error code, a failed check counts as a missing file instead of throwing.
  std::error_code error;
  const bool exists = std::filesystem::exists(SavePath(), error);
  if (exists) {
    if (auto save = ReadFile(SavePath())) {
      Log::Info("Unlocked Shop Items are Loaded");
      return save;
    }
    Log::Error("[Kivo Game Economics] The shop save file could not be read; trying its backup");
  }
  // Also reached when the main file is missing, as after a Write that set an unreadable file aside
  // but ended before the new one took its place.
  if (auto backup = ReadFile(BackupPath())) {
    Log::Info("Unlocked Shop Items are Loaded");
    return backup;
  }
  Log::Warning("[Kivo Game Economics] No shop items found to be loaded!");
  return std::nullopt;
}

ShopSave KivoShopSaver::LoadOrNew() {
  auto save = LoadUnlockedShopItems();
  return save ? *save : ShopSave::New();
}

bool KivoShopSaver::Write(const ShopSave& save) {
  namespace fs = std::filesystem;
  const std::string path = SavePath(), temporary = path + ".tmp";
  {
    // The inner block closes the stream before the file is renamed. If writing fails, the function
    // returns with the existing save untouched.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << Serialize(save);
    out.flush();
    if (!out) {
      Log::Error("[Kivo Game Economics] The shop save file could not be written");
      return false;
    }
  }
  std::error_code error;
  if (fs::exists(path, error)) {
    // The current version becomes the backup; one that does not read is set aside instead, so that
    // neither it nor the last good backup is lost.
    if (ReadFile(path)) {
      fs::copy_file(path, BackupPath(), fs::copy_options::overwrite_existing, error);
    } else {
      fs::rename(path, UnreadablePath(), error);
    }
  }
  // On success this call resets the error code, so a failed backup copy does not fail the save;
  // the result depends on this step.
  fs::rename(temporary, path, error);
  if (error) {
    Log::Error("[Kivo Game Economics] The shop save file could not be replaced: " + error.message());
    return false;
  }
  return true;
}

void KivoShopSaver::SaveNewShopItem(int32_t itemId, ShopItemRarity itemRarity, bool isNewItem) {
  // The file is read afresh, so whatever earlier calls stored, including a pending charge, is
  // carried over.
  ShopSave save = LoadOrNew();
  auto& unlocked = save.UnlockedShopItems[itemRarity];
  // Also called with isNewItem false, merely to mark an item as in use. If a bought box has
  // already stored id 7, the search finds it and only the in-use id and active category change.
  if (isNewItem && std::find(unlocked.begin(), unlocked.end(), itemId) == unlocked.end()) unlocked.push_back(itemId);
  save.InUseItemIds[itemRarity] = itemId;
  save.ActiveItemCategory = itemRarity;
  if (Write(save)) Log::Info("Unlocked Shop Item is Saved");
}

void KivoShopSaver::RemoveShopItem(ShopItemRarity itemRarity) {
  ShopSave save = LoadOrNew();
  // Only the in-use mark is cleared; the item stays in the unlocked list.
  save.InUseItemIds[itemRarity] = -1;
  Write(save);
}

}  // namespace kivo
