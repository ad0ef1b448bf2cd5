/*
 * Lists the start-up steps as rows and lights each one when its step completes. The page creates a
 * row per configured step in Init; the row then either shows the finished state at once or holds
 * the step and listens to it until completion, refilling or destruction.
 */
#include "ui/devtools/InitStepsPage.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

namespace kivo {
namespace {

constexpr uintptr_t kStepListener = 1;

}  // namespace

void InitStepEntryElement::Bind(engine::Fields& f) {
  f("_initStepNameText", _initStepNameText);
  f("_initStepInitializedImage", _initStepInitializedImage);
}

void InitStepEntryElement::FillEntry(const std::shared_ptr<SDKInitializationStep>& step) {
  if (!step) return;
  if (_initStepNameText) _initStepNameText->SetText(step->AssetName());
  // A row filled again must leave its earlier step first, or that step could still turn the light
  // green.
  StopListening();
  if (step->IsInitialized()) {
    OnInitStepInitialized();
    return;
  }
  if (_initStepInitializedImage) _initStepInitializedImage->SetColor(kWaiting);
  // The step is a shared asset that outlives the panel: the row takes its listener back when it goes.
  _listenedStep = step;
  engine::Ref<InitStepEntryElement> self(this);
  step->Initialized().Add({this, kStepListener}, [self] {
    if (auto* row = self.get()) row->OnInitStepInitialized();
  });
}

void InitStepEntryElement::OnInitStepInitialized() {
  if (_initStepInitializedImage) _initStepInitializedImage->SetColor(kInitialized);
  // Completion is final for the row, so it also lets go of the shared step.
  StopListening();
}

void InitStepEntryElement::StopListening() {
  if (_listenedStep) _listenedStep->Initialized().Remove({this, kStepListener});
  _listenedStep.reset();
}

void InitStepsPageElement::Bind(engine::Fields& f) {
  f("_content", _content);
  f("_initStepEntryElement", _initStepEntryElement);
  f("_initializationSteps", _initializationSteps);
}

void InitStepsPageElement::Init() {
  // A missing row template leaves _initialized false, so a later call can still build the list.
  if (_initialized || !_initStepEntryElement) return;
  _initialized = true;
  for (const auto& step : _initializationSteps) {
    auto* row = engine::Instantiate(*_initStepEntryElement, _content.get());
    if (auto* entry = row ? row->GetComponent<InitStepEntryElement>() : nullptr) entry->FillEntry(step);
  }
}

}  // namespace kivo
