#pragma once
// Sizes its object to what its VerticalLayoutGroup needs: with verticalFit
// PreferredSize the object's height becomes the group's padding plus its
// children's heights and spacing (the content of a scroll list grows with
// its rows). The group on the same object does the work when it lays out.
//
// What it deliberately does not do: horizontal fit, fitting a Text alone.
#include "engine/Core/Component.h"

namespace engine {

class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained, PreferredSize };
    FitMode verticalFit = FitMode::PreferredSize;
};

}  // namespace engine
