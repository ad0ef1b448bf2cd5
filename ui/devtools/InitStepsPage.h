#pragma once

#include <memory>
#include <vector>

#include "core/SDKInitializationStep.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "ui/devtools/AdminPanel.h"

namespace kivo {

// One start-up step: its name and a light that turns from red to green when the step completes.
class InitStepEntryElement : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void OnDestroy() override { StopListening(); }
  // A row on a page that was never shown is destroyed without OnDestroy.
  ~InitStepEntryElement() override { StopListening(); }
  void FillEntry(const std::shared_ptr<SDKInitializationStep>& step);
  void OnInitStepInitialized();

  static constexpr engine::Color kInitialized{0.0f, 1.0f, 0.0f, 1.0f};
  static constexpr engine::Color kWaiting{1.0f, 0.0f, 0.0f, 1.0f};

 private:
  void StopListening();

  engine::Ref<engine::Text> _initStepNameText;
  engine::Ref<engine::Image> _initStepInitializedImage;
  std::shared_ptr<SDKInitializationStep> _listenedStep;
};

// The start-up steps of the framework, in the order the template lists them, with their state.
class InitStepsPageElement : public engine::Component, public ITabPage {
 public:
  void Bind(engine::Fields& f) override;
  void Init() override;
  void OnClosed() override {}
  bool InitAtCreation() const override { return true; }

 private:
  engine::Ref<engine::GameObject> _content;
  engine::Ref<engine::GameObject> _initStepEntryElement;
  std::vector<std::shared_ptr<SDKInitializationStep>> _initializationSteps;
  bool _initialized = false;
};

}  // namespace kivo
