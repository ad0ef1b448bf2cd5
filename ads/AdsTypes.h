#pragma once

namespace kivo {

// Registers the ad module's asset types by their file names and the ad module as the class behind
// IAdManager.
void RegisterAdsTypes();

}  // namespace kivo
