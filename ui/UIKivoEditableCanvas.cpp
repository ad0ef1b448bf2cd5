/*
 * Applies a device's specs to the preview: its resolution becomes the reference resolution of both
 * canvases, and its frame sprite goes on the frame image. The editable canvas passes each change
 * on to the frame canvas, if one is found.
 */
#include "ui/UIKivoEditableCanvas.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace kivo {
namespace {

void SetReferenceResolution(engine::GameObject& o, const MobileDeviceSpecs& spec) {
  // An object without a CanvasScaler is left unchanged.
  if (auto* scaler = o.GetComponent<engine::CanvasScaler>())
    scaler->referenceResolution = {static_cast<float>(spec.resolution[0]), static_cast<float>(spec.resolution[1])};
}

}  // namespace

void UIKivoEditableCanvas::ChangeDeviceType(const MobileDeviceSpecs& spec) {
  SetReferenceResolution(gameObject(), spec);
  if (auto* frame = engine::FindObjectOfType<UIMobileDeviceFrameCanvas>()) frame->ChangeDeviceType(spec);
}

void UIMobileDeviceFrameCanvas::Bind(engine::Fields& f) {
  f("frameImage", frameImage);
}

void UIMobileDeviceFrameCanvas::ChangeDeviceType(const MobileDeviceSpecs& spec) {
  SetReferenceResolution(gameObject(), spec);
  if (!frameImage) return;
  frameImage->SetSprite(spec.deviceFrame);
  // Must follow SetSprite, because the native size is taken from the sprite now set.
  frameImage->SetNativeSize();
}

}  // namespace kivo
