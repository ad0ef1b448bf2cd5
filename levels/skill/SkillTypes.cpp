#include "levels/skill/SkillTypes.h"

#include "platform/engine/TypeRegistry.h"

namespace kivo {

void RegisterSkillTypes() {
  using engine::TypeRegistry;
}

}  // namespace kivo
