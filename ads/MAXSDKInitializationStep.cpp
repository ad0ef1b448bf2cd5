/*
 * Prepares and starts the mediation SDK in a fixed order: the login handler, log level, key and
 * initialized callback are all in place before InitializeSdk runs, so no answer can come too
 * early. Two paths then run apart. The SDK's answer completes the step, while a platform login
 * hands over the player's id once consent is known. The lambdas hold weak references and lock them
 * on use, so a step or SDK that has gone is skipped.
 */
#include "ads/MAXSDKInitializationStep.h"

#include <memory>

#include "core/KivoGameManager.h"
#include "core/contracts/IAdManager.h"
#include "core/platform/KivoPlatform.h"
#include "platform/engine/Log.h"
#include "platform/services/MediationSdk.h"

namespace kivo {
namespace {

// Together with `this` it forms the key of the subscription; Add and Remove must use the same
// pair.
constexpr std::uintptr_t kPlatformInitializedHandler = 1;

#ifdef NDEBUG
constexpr bool kDebugBuild = false;
#else
constexpr bool kDebugBuild = true;
#endif

}  // namespace

MAXSDKInitializationStep::~MAXSDKInitializationStep() {
  KivoPlatform::KivoPlatformInitialized.Remove({this, kPlatformInitializedHandler});
}

void MAXSDKInitializationStep::InternalStep() {
  auto sdk = services::MediationSdk::Current();
  std::weak_ptr<services::MediationSdk> weakSdk = sdk;
  StepRef stepRef(*this);
  KivoPlatform::KivoPlatformInitialized.Add({this, kPlatformInitializedHandler}, [weakSdk, ref = stepRef] {
    auto step = ref.Lock<MAXSDKInitializationStep>();
    auto* root = KivoGameManager::Instance();
    // A login during a wait starts no second one: the id is read when the wait ends, so the newest
    // is sent.
    if (!step || !root || step->_userIdWaits) return;
    // An SDK that has gone counts as allowed, which ends the wait; setUserId then returns early.
    // Consent not yet given counts as refused.
    const auto allowed = [weakSdk] {
      auto s = weakSdk.lock();
      return !s || s->HasUserConsent().value_or(false);
    };
    const auto setUserId = [weakSdk, ref] {
      // Cleared before the SDK is checked, so a later login can wait again.
      if (auto waiting = ref.Lock<MAXSDKInitializationStep>()) waiting->_userIdWaits = false;
      auto s = weakSdk.lock();
      if (!s) return;
      const std::string id = KivoPlatform::UserLoginData().KivoUserID;
      s->SetUserId(id);
      engine::Log::Info("[Max-Init-Step] UserID has been set to " + id + ".");
    };
    if (allowed()) {
      setUserId();
      return;
    }
    engine::Log::Info("[Max-Init-Step] The user id waits for the player's consent to ads.");
    step->_userIdWaits = true;
    root->DoAfter(allowed, setUserId);
  });

  sdk->SetVerboseLogging(kDebugBuild);
  // The key is a secret of the ad settings: handed to the SDK, never written to a log.
  auto* root = KivoGameManager::Instance();
  auto ads = root ? root->AdManager() : nullptr;
  auto settings = ads ? ads->GetSettings() : nullptr;
  if (!settings) engine::Log::Error("[MAX-SDK-Init-Step] No ad settings: the SDK gets no key and will not start.");
  sdk->SetSdkKey(settings ? settings->GetAppLovinSDKKey() : std::string());

  // Answered on the SDK's thread; FinalizeStep moves the completion to the main thread.
  std::weak_ptr<SDKInitializationStep> self = weak_from_this();
  sdk->SetSdkInitializedCallback([self, weakSdk](const services::MediationSdk::SdkConfiguration& configuration) {
    engine::Log::Info("[MAX-SDK-Init-Step] country:" + configuration.CountryCode + ":consentDialogState:" +
                      std::string(services::ConsentDialogStateName(configuration.DialogState)));
    if (kDebugBuild)
      if (auto s = weakSdk.lock()) s->ShowMediationDebugger();
    if (auto step = self.lock()) step->FinalizeStep();
  });
  sdk->InitializeSdk();
}

}  // namespace kivo
