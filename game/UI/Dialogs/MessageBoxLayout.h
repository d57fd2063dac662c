#pragma once
// Where the parts of the message box go, worked out from what it shows: the
// title on top, the buttons along the bottom and, between them, the message
// alone or beside the picture. The panel is as tall as its parts need, so a
// short message makes a small box and a long one grows it (up to a height
// after which the message shrinks to fit); no part ever covers another.
//
// A box without a picture sits in the middle of the screen. A box with one
// is a hint that explains what is on the board, so it docks to the bottom
// edge and keeps the middle of the screen, dimmed, in view.
//
// Not here: the texts and the button actions (DialogCustom), the scale-in
// (Dialog), the dim layer (ModuleDialog).
namespace engine {
class RectTransform;
class Text;
}

namespace Tessil::UI::Dialogs {

struct MessageBoxParts {
    engine::RectTransform* panel = nullptr;    // the dialog's content: its width is kept, its height set
    engine::RectTransform* title = nullptr;    // single line
    engine::RectTransform* frame = nullptr;    // the picture's frame; may be absent
    engine::RectTransform* picture = nullptr;  // inside the frame
    engine::Text* message = nullptr;
    engine::RectTransform* ok = nullptr;
    engine::RectTransform* cancel = nullptr;   // may be absent
};

// Canvas units of the 1080x1920 reference.
struct MessageBoxMetrics {
    float padding = 44;        // inside the panel's edges
    float gap = 28;            // between the title, the body and the buttons
    float titleHeight = 104;
    float pictureSize = 232;   // the frame, square
    float pictureInset = 20;   // between the frame and the picture
    float minMessageHeight = 120;
    float maxMessageHeight = 560;     // beyond this the message shrinks (its best fit)
    float maxBesideMessageHeight = 264;  // keeps the docked hint under a small board
    float buttonHeight = 136;
    float okWidth = 440;       // OK alone; with Cancel both share the row
    float dockMargin = 40;     // from the bottom edge, for a box with a picture
};

// Lays the parts out for the texts and picture they hold now; withPicture and withCancel say
// which optional parts show.
void LayOutMessageBox(const MessageBoxParts& parts, bool withPicture, bool withCancel,
                      const MessageBoxMetrics& metrics = {});

}  // namespace Tessil::UI::Dialogs
