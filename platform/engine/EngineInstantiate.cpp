/*
 * Copies an object with its whole subtree. Instantiate gives each object and component a slot
 * number, then makes the objects, then their components, and last carries the field values over by
 * writing an original's Bind into Json and reading that into the copy. CopyReferences serves both
 * halves of that trip, turning pointers into numbers and back, so its lists must live until the
 * last read. The root's own active flag stays false until the end.
 */
#include "platform/engine/Engine.h"
#include "platform/engine/EngineInternal.h"
#include "platform/engine/JsonFields.h"
#include "platform/engine/Log.h"
#include "platform/engine/TypeRegistry.h"

namespace engine {

using internal::CollectPreOrder;

// --- Instantiate --------------------------------------------------------------------------------

namespace {

// Within a copy, references into the original subtree point at the copy's counterpart;
// references outside it stay as they are.
class CopyReferences final : public ReferenceWriter, public ReferenceResolver {
 public:
  std::unordered_map<const Object*, size_t> localIndex;  // original object or component -> slot
  std::vector<Object*> copies;                           // slot -> copy
  std::vector<Object*> external;
  // The shared pointer itself is kept, so a copy shares its assets with the original instead of
  // duplicating them.
  std::vector<std::shared_ptr<Asset>> assets;

  Json WriteObject(Object* target) override {
    auto it = localIndex.find(target);
    if (it != localIndex.end()) return Json{{"local", it->second}};
    external.push_back(target);
    return Json{{"external", external.size() - 1}};
  }
  Json WriteAsset(const std::shared_ptr<Asset>& asset) override {
    assets.push_back(asset);
    return Json{{"asset", assets.size() - 1}};
  }
  Object* ResolveObject(const Json& value, bool, std::string& error) override {
    if (value.contains("local")) {
      auto i = value["local"].get<size_t>();
      // The slot is still null when the component could not be created; such a reference falls
      // through to the error below.
      if (i < copies.size() && copies[i]) return copies[i];
    } else if (value.contains("external")) {
      auto i = value["external"].get<size_t>();
      if (i < external.size()) return external[i];
    }
    error = "reference lost while copying";
    return nullptr;
  }
  std::shared_ptr<Asset> ResolveAsset(const Json& value, std::string& error) override {
    // A missing number defaults to the list size, which fails the range test and ends in the
    // error.
    auto i = value.value("asset", assets.size());
    if (i < assets.size()) return assets[i];
    error = "asset lost while copying";
    return nullptr;
  }
};

}  // namespace

GameObject* Engine::Instantiate(const GameObject& original, GameObject* parent) {
  std::vector<GameObject*> originals;
  CollectPreOrder(const_cast<GameObject&>(original), originals);
  CopyReferences refs;
  // Slots follow pre-order, an object before its components: a root with a transform and one other
  // component takes 0, 1 and 2, and its first child takes 3.
  for (auto* o : originals) {
    refs.localIndex[o] = refs.copies.size();
    refs.copies.push_back(nullptr);
    for (const auto& c : o->components()) {
      refs.localIndex[c.get()] = refs.copies.size();
      refs.copies.push_back(nullptr);
    }
  }

  // Build the copy asleep; it wakes as a whole once every field is in place.
  std::unordered_map<const GameObject*, GameObject*> copyOf;
  GameObject* root = nullptr;
  for (auto* o : originals) {
    // Pre-order puts a parent before its children, so the lookup finds the parent's copy already
    // made.
    GameObject* copyParent = o == &original ? nullptr : copyOf.at(o->parent());
    GameObject* made;
    if (o == &original) {
      // The root is not made through CreateObject, which would refresh its active state before the
      // flag could be set to false.
      auto owned = std::make_unique<GameObject>(o->name());
      made = owned.get();
      _objects.emplace(made, std::move(owned));
      HierarchyChanged();
      made->SetActiveSilently(false);
      made->SetScene(parent ? parent->scene() : _active.get());
      Attach(made->transform());
      if (parent) {
        made->SetParentObject(parent);
      } else {
        made->scene()->roots().push_back(made);
      }
      root = made;
    } else {
      made = &CreateObject(o->name(), copyParent);
      made->SetActiveSilently(o->activeSelf());
    }
    made->SetTag(o->tag());
    made->SetLayer(o->layer());
    copyOf[o] = made;
  }
  for (auto* o : originals) {
    GameObject* made = copyOf[o];
    for (const auto& c : o->components()) {
      Component* copy = nullptr;
      if (c.get() == &o->transform()) {
        // An object may carry a subclass of Transform, while a new GameObject starts with its own
        // transform; that one is swapped for the matching type. If the type cannot be created, the
        // existing transform stays.
        if (typeid(*c) != typeid(Transform)) {
          auto fresh = TypeRegistry::CreateComponent(TypeRegistry::NameOf(*c));
          auto* asTransform = dynamic_cast<Transform*>(fresh.get());
          if (asTransform) {
            fresh.release();
            made->ReplaceTransform(std::unique_ptr<Transform>(asTransform));
            Attach(made->transform());
          }
        }
        copy = &made->transform();
      } else {
        std::string type = TypeRegistry::NameOf(*c);
        auto fresh = type.empty() ? nullptr : TypeRegistry::CreateComponent(type);
        if (!fresh) {
          Log::Error("[ENGINE] Instantiate: component of '" + o->name() + "' has no registered type and is not copied");
          // The slot stays null, so the field pass skips this component.
          continue;
        }
        fresh->SetEnabled(c->enabled());
        copy = &made->AddComponent(std::move(fresh));
      }
      refs.copies[refs.localIndex[c.get()]] = copy;
    }
    refs.copies[refs.localIndex[o]] = made;
  }
  // Fields wait until the slots are filled, because a component may refer to one that comes later
  // in the subtree.
  for (auto* o : originals) {
    for (const auto& c : o->components()) {
      Object* target = refs.copies[refs.localIndex[c.get()]];
      auto* copy = dynamic_cast<Component*>(target);
      if (!copy) continue;
      Json fields;
      JsonFieldWriter writer(fields, &refs);
      c->Bind(writer);
      JsonFieldReader reader(fields, &refs);
      copy->Bind(reader);
      for (const auto& error : reader.errors()) Log::Error("[ENGINE] Instantiate '" + o->name() + "': " + error);
    }
  }
  // An inactive original gives an inactive copy.
  root->SetActive(original.activeSelf());
  return root;
}

}  // namespace engine
