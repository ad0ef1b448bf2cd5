/*
 * Reads and changes the level list and current index held by the engine's QualityLevels system,
 * keeping the index inside the list.
 */
#include "platform/render/QualitySettings.h"

#include <algorithm>

#include "platform/engine/Log.h"

namespace engine {
namespace {
QualityLevels& Levels() {
  return Engine::Current().System<QualityLevels>();
}
}  // namespace

const std::vector<std::string>& QualitySettings::names() {
  return Levels().names;
}

void QualitySettings::SetNames(std::vector<std::string> names) {
  auto& q = Levels();
  q.names = std::move(names);
  // Going from three names to two moves level 2 to 1. An empty list is handled apart, since
  // std::clamp needs an upper bound no lower than the lower one, and it would be -1.
  q.level = q.names.empty() ? 0 : std::clamp(q.level, 0, static_cast<int>(q.names.size()) - 1);
}

int QualitySettings::GetQualityLevel() {
  return Levels().level;
}

bool QualitySettings::SetQualityLevel(int level) {
  auto& q = Levels();
  if (level < 0 || level >= static_cast<int>(q.names.size())) {
    Log::Error("[Render] Quality level " + std::to_string(level) + " does not exist");
    return false;
  }
  q.level = level;
  return true;
}

void QualitySettings::IncreaseLevel() {
  auto& q = Levels();
  if (q.level + 1 < static_cast<int>(q.names.size())) ++q.level;
}

void QualitySettings::DecreaseLevel() {
  auto& q = Levels();
  if (q.level > 0) --q.level;
}

std::string QualitySettings::currentName() {
  auto& q = Levels();
  // With no names level 0 has no entry, and the result is an empty string.
  return q.level >= 0 && q.level < static_cast<int>(q.names.size()) ? q.names[static_cast<size_t>(q.level)] : "";
}

}  // namespace engine
