/*
 * Gives tests a component that notes its lifecycle hooks in one list shared by the whole program.
 * Nothing here empties that list, so a test clears it before comparing.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace enginetest {

// Every hook of a Probe appends "<object>.<hook>" here, so a test can compare the order.
inline std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

class Probe : public engine::Component {
 public:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    ++updates;
    Note("Update");
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationQuit() override { Note("OnApplicationQuit"); }
  void Note(const std::string& hook) {
    // With record off, the hooks go unnoted but updates still counts.
    if (record) Calls().push_back(name() + "." + hook);
  }
  int updates = 0;
  bool record = true;
};

inline std::vector<std::string> Only(const std::string& hook) {
  std::vector<std::string> out;
  // The dot keeps "Update" from also matching "P.LateUpdate".
  const std::string suffix = "." + hook;
  for (const auto& c : Calls())
    if (c.size() > suffix.size() && c.compare(c.size() - suffix.size(), suffix.size(), suffix) == 0) out.push_back(c);
  return out;
}

}  // namespace enginetest
