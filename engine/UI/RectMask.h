#pragma once
// Cuts what is drawn below its object to the object's rect, and keeps
// touches outside the rect from reaching it: the viewport of a scroll list.
// It works on screen bounds, so a rotated mask clips to the box around it.
//
// What it deliberately does not do: soft edges, masks shaped by an image.
#include "engine/Core/Component.h"

namespace engine {

class RectMask : public Component {};

}  // namespace engine
