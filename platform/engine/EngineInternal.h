#pragma once

#include <vector>

#include "platform/engine/GameObject.h"

// Shared by the engine's own sources (Engine*.cpp), which split the engine by concern; not for its users.
namespace engine::internal {

inline constexpr double kTimeSlack = 1e-6;

inline void CollectPreOrder(GameObject& root, std::vector<GameObject*>& out) {
  out.push_back(&root);
  for (auto* child : root.children()) CollectPreOrder(*child, out);
}

}  // namespace engine::internal
