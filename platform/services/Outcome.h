#pragma once

namespace services {

// How a scripted operation of a stand-in ends: answered with success, answered with failure, or never
// answered.
enum class Outcome { Succeed, Fail, NeverAnswer };

}  // namespace services
