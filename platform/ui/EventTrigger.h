#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/SceneEvent.h"

namespace engine {

// Wires pointer events of its element to methods by name, for scenes.
// Scene fields: triggers [{"eventID": "PointerEnter" | "PointerExit" | "PointerDown" | "PointerUp" |
// "PointerClick" | "BeginDrag" | "Drag" | "EndDrag", "callback": [calls as in a Button's onClick]}].
// Like the toolkit's, it answers every pointer event, so a drag that starts on it stays with it.
class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
 public:
  enum class EventType { PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag };
  struct Entry {
    EventType eventID = EventType::PointerClick;
    std::vector<PersistentCall> callback;
    void Bind(Fields& f);
  };

  void Bind(Fields& f) override;

  void OnPointerEnter(PointerEventData&) override { Run(EventType::PointerEnter); }
  void OnPointerExit(PointerEventData&) override { Run(EventType::PointerExit); }
  void OnPointerDown(PointerEventData&) override { Run(EventType::PointerDown); }
  void OnPointerUp(PointerEventData&) override { Run(EventType::PointerUp); }
  void OnPointerClick(PointerEventData&) override { Run(EventType::PointerClick); }
  void OnBeginDrag(PointerEventData&) override { Run(EventType::BeginDrag); }
  void OnDrag(PointerEventData&) override { Run(EventType::Drag); }
  void OnEndDrag(PointerEventData&) override { Run(EventType::EndDrag); }

  std::vector<Entry> triggers;

 private:
  void Run(EventType type);
};

}  // namespace engine
