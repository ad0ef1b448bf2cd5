/*
 * Drives the attribution adaptors through start-up and then forwards pause and consent to them.
 * Initialize hands each adaptor the settings and waits on the start-up step; when that step
 * reports completion, the adaptors get their modules-loaded call and the module completes. The
 * enabled switch is read anew at every stage.
 */
#include "measurement/AttributionManager.h"

#include "core/KivoGameManager.h"
#include "measurement/AttributionAdaptor.h"
#include "platform/engine/Log.h"

namespace kivo {
namespace {

using engine::Log;

// Identity of the module's completion handler in its start-up step's list.
constexpr std::uintptr_t kStepHandler = 1;

}  // namespace

AttributionManager::~AttributionManager() {
  // The handler captures a raw this, so it must leave the step's list before the object is gone.
  if (_initializationStep) _initializationStep->Initialized().Remove({this, kStepHandler});
}

bool AttributionManager::AttributionEnabled() const {
  auto* root = KivoGameManager::Instance();
  // A missing root or missing configuration counts as disabled.
  const auto& config = root ? root->KivoGlobalConfig() : nullptr;
  return config && config->attributionEnabled;
}

void AttributionManager::Initialize(std::shared_ptr<IAttributionSettings> attributionSettings) {
  initRequested = true;
  Log::Info("[ATTRIBUTION] Attribution Manager Initialize");
  settings = std::move(attributionSettings);
  if (!AttributionEnabled()) {
    Log::Warning("[ATTRIBUTION] Attribution module is disabled, skipping adaptor initializations.");
    return;
  }
  if (!settings) {
    Log::Error("[ATTRIBUTION] No attribution settings were bound; the attribution module cannot start.");
    return;
  }
  // Adaptors are initialized before the handler is added, so OnModulesLoaded follows Initialize.
  // Without a start-up step they stay initialized but never get that second call.
  for (const auto& adaptor : settings->GetAttributionAdaptors())
    if (adaptor) adaptor->Initialize(settings);
  _initializationStep = GetInitializationStep();
  if (!_initializationStep) {
    Log::Error("[ATTRIBUTION] The attribution settings name no start-up step; the module will not complete.");
    return;
  }
  _initializationStep->Initialized().Add({this, kStepHandler}, [this] { OnModulesLoaded(); });
}

void AttributionManager::OnModulesLoaded() {
  // Removed first, ahead of the early returns, so a later completion of the step cannot run this
  // again.
  if (_initializationStep) _initializationStep->Initialized().Remove({this, kStepHandler});
  if (!AttributionEnabled()) {
    Log::Warning("[ATTRIBUTION] Attribution module is disabled, skipping on modules loaded callback.");
    return;
  }
  if (!settings) return;
  for (const auto& adaptor : settings->GetAttributionAdaptors())
    if (adaptor) adaptor->OnModulesLoaded();
  CompleteInit();
}

void AttributionManager::OnAppPause(bool paused) {
  if (!AttributionEnabled() || !settings) return;
  Log::Info("[ATTRIBUTION] Attribution Manager Paused");
  for (const auto& adaptor : settings->GetAttributionAdaptors())
    if (adaptor) adaptor->OnPause(paused);
}

void AttributionManager::SetConsent(bool isConsentGranted) {
  if (!AttributionEnabled() || !settings) return;
  for (const auto& adaptor : settings->GetAttributionAdaptors())
    if (adaptor) adaptor->SetConsent(isConsentGranted);
}

bool AttributionManager::IsAdaptersReady() const {
  if (!AttributionEnabled() || !settings) return true;
  // IsAdapterReady stands left of &&, so short-circuiting cannot skip it. Answers of no then yes
  // give false, then true && false, which stays false.
  bool ready = true;
  // Every adaptor is asked, also after one said no.
  for (const auto& adaptor : settings->GetAttributionAdaptors())
    if (adaptor) ready = adaptor->IsAdapterReady() && ready;
  return ready;
}

}  // namespace kivo
