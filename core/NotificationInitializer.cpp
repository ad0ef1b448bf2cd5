#include "core/NotificationInitializer.h"

#include "platform/assets/Resources.h"
#include "platform/engine/Engine.h"

namespace kivo {
namespace {

// An instance of a resource template, named like the template.
void CreateNamedLikeTemplate(const char* path) {
  engine::GameObject* original = engine::Resources::LoadPrefab(path);
  if (!original) return;
  if (engine::GameObject* copy = engine::Instantiate(*original)) copy->SetName(original->name());
}

}  // namespace

void NotificationInitializer::Init() {
  CreateNamedLikeTemplate(kResourcePath);
}

}  // namespace kivo
