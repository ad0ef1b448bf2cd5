#pragma once

#include <array>
#include <string_view>

#include "core/Delegate.h"

namespace kivo {

// Whether consent rules apply to the player, as the ad side answers.
enum class ConsentApplicability { True = 0, False = 1, Unknown = 2 };

// Why consent was applied.
enum class ConsentChangeReason { Forced = 0, Auto = 1, UserInitiated = 2, Skip = 3 };

inline constexpr std::array<std::string_view, 4> kConsentChangeReasonNames = {"Forced", "Auto", "UserInitiated",
                                                                              "Skip"};
inline constexpr std::array<std::string_view, 3> kConsentApplicabilityNames = {"True", "False", "Unknown"};

// (reason, applicability, analyticsConsent, adConsent)
using OnKivoConsentAppliedDelegate = Delegate<ConsentChangeReason, ConsentApplicability, bool, bool>;

}  // namespace kivo
