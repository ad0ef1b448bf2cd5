#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "ui/GlobalUIConfigurations.h"

namespace kivo {

// The editor preview of a device: the canvas takes the device's resolution as its reference.
class UIKivoEditableCanvas : public engine::Component {
 public:
  void ChangeDeviceType(const MobileDeviceSpecs& spec);
};

// The preview's device frame, shown over the canvas at the frame sprite's own size.
class UIMobileDeviceFrameCanvas : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void ChangeDeviceType(const MobileDeviceSpecs& spec);

  engine::Ref<engine::Image> frameImage;
};

}  // namespace kivo
