#pragma once
// Sizes the cells of its element's grid from a viewport when started: as wide as the viewport
// shared by the column count less the side padding, and two thirds of the viewport's width tall.
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace lv {

class RectTransform;

class AutoSizeLayoutGroup : public Component {
public:
    Handle<RectTransform> viewport;

protected:
    void Start() override;
};

}  // namespace lv
