#pragma once
// What one child tells the VerticalLayoutGroup above it about its height.
//   preferredHeight  the height it asks for (negative: its own rect's height)
//   minHeight        it is never made lower than this (negative: no minimum)
//   ignoreLayout     the group leaves it where it is and gives it no room
// Heights are in canvas units. A child without a LayoutElement asks for its
// own rect's height.
//
// What it deliberately does not do: widths, flexible (share-of-the-rest)
// sizes, asking a Text for the height its lines need.
#include "engine/Core/Component.h"

namespace engine {

class LayoutElement : public Component {
public:
    float preferredHeight = -1;
    float minHeight = -1;
    bool ignoreLayout = false;
};

}  // namespace engine
