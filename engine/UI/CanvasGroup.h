#pragma once
// Group settings for a UI subtree: its opacity, and whether it takes touches.
//   alpha           multiplies the alpha of every graphic below (opacity tweens
//                   and fades animate this);
//   interactable    false makes every Selectable below non-interactable (they
//                   show their disabled tint and ignore clicks, but still
//                   catch touches);
//   blocksRaycasts  false makes every graphic below invisible to hit tests,
//                   so touches reach what lies behind;
//   ignoreParentGroups  start afresh here instead of combining with groups above.
#include "engine/Core/Component.h"

namespace engine {

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

}  // namespace engine
