#pragma once

namespace kivo {

// Loads the economy screens package when its settings enable it: one controller instance, named like
// its resource.
class GameEconomicsInitializer {
 public:
  static constexpr const char* kDataPath = "KivoGameEconomics/EconomicsData/GameEconomicsData";
  static constexpr const char* kControllerPath = "KivoGameEconomics/GameEconomicsController";
  static void Init();
};

}  // namespace kivo
