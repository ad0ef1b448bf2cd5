#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Object.h"

namespace kivo {

struct ModuleContextOption {
  std::string moduleKey;
  std::string contextKey;

  const std::string& ModuleKey() const { return moduleKey; }
  const std::string& ContextKey() const { return contextKey; }
  void Bind(engine::Fields& f) {
    f("moduleKey", moduleKey);
    f("contextKey", contextKey);
  }
};

// Decides one settings context per module key when it is created, before the container installs:
// valid defaults, then possible contexts that are current, then forced (debug) contexts; a later write
// wins. The first selector lives for the run; a second removes its own object.
class ContextSelector : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Awake() override;

  static ContextSelector* Instance() { return instance.get(); }
  // The context chosen for the key, or "" when none was.
  std::string GetContextForModule(const std::string& moduleKey) const;
  // The possible and forced passes of the map building.
  void SetupContext(const std::vector<ModuleContextOption>& forceOptions);

  std::vector<ModuleContextOption> defaultContextOptions;
  std::vector<ModuleContextOption> possibleContextOptions;
  std::vector<ModuleContextOption> debugContextOptions;

 private:
  static inline engine::Ref<ContextSelector> instance;
  std::map<std::string, std::string> moduleContextMap;
};

}  // namespace kivo
