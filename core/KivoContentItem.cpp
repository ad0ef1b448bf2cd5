/*
 * Copies, queries and serialises catalog items. Bind serves both directions: the Fields object
 * decides whether details are written with their kind name or rebuilt from it through the type
 * registry.
 */
#include "core/KivoContentItem.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/TypeRegistry.h"

namespace kivo {

KivoContentItem::KivoContentItem(const KivoContentItem& other)
    : itemName(other.itemName), itemID(other.itemID), itemTags(other.itemTags) {
  itemDetails.reserve(other.itemDetails.size());
  // Null details stay null, so positions match the source. The tag list is shared, so editing it
  // in place through either item shows in both.
  for (const auto& d : other.itemDetails) itemDetails.push_back(d ? d->Clone() : nullptr);
}

bool KivoContentItem::HasTags(const std::vector<std::string>& tags) const {
  if (tags.empty()) return false;
  return std::all_of(tags.begin(), tags.end(), [this](const std::string& tag) {
    return std::find(itemTags->begin(), itemTags->end(), tag) != itemTags->end();
  });
}

bool KivoContentItem::HasDetails(const std::vector<std::type_index>& kinds) const {
  return std::all_of(kinds.begin(), kinds.end(), [this](const std::type_index& kind) {
    // typeid on the dereferenced detail gives its run-time kind, so a derived kind does not count
    // as its base.
    return std::any_of(itemDetails.begin(), itemDetails.end(),
                       [&kind](const auto& d) { return d && std::type_index(typeid(*d)) == kind; });
  });
}

std::string KivoContentItem::ToString() const {
  return "(" + std::to_string(itemID) + ") " + itemName;
}

void KivoContentItem::Bind(engine::Fields& f) {
  f("itemName", itemName);
  f("itemID", itemID);
  // Bound before the details, along with the name and id, so that an error below can identify the
  // item.
  f("itemTags", *itemTags);
  size_t count = itemDetails.size();
  if (!f.BeginList("itemDetails", count)) return;
  if (f.IsReading()) {
    // Collected apart, so the old details are replaced only once the list has been read.
    std::vector<std::shared_ptr<ContentItemDetail>> read;
    for (size_t i = 0; i < count; ++i) {
      f.BeginElement(i);
      std::string type, name;
      f("type", type);
      f("name", name);
      auto detail = std::dynamic_pointer_cast<ContentItemDetail>(engine::TypeRegistry::CreateAsset(type));
      if (!detail) {
        // An unknown kind is skipped but its element is still closed below. If the second of three
        // is unknown, two details remain and the third moves to index 1.
        engine::Log::Error("[Kivo Content] Item " + ToString() + ": detail #" + std::to_string(i) +
                           " has the unknown kind '" + type + "'; it is left out.");
      } else {
        detail->SetName(name);
        // Without a "fields" object the detail is still added, with the values it was created
        // with.
        if (f.BeginObject("fields")) {
          detail->Bind(f);
          f.EndObject();
        }
        read.push_back(std::move(detail));
      }
      f.EndElement();
    }
    itemDetails = std::move(read);
  } else {
    for (size_t i = 0; i < count; ++i) {
      f.BeginElement(i);
      // A null detail writes an element with no content, which keeps the element count equal to
      // the list size.
      if (auto& detail = itemDetails[i]) {
        std::string type(detail->KindName()), name = detail->name();
        f("type", type);
        f("name", name);
        if (f.BeginObject("fields")) {
          detail->Bind(f);
          f.EndObject();
        }
      }
      f.EndElement();
    }
  }
  f.EndList();
}

}  // namespace kivo
