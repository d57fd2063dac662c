#include "Art/UiArt.h"

#include "Art/UiArtParts.h"
#include "Art/UiClips.h"

namespace Tessil::Art {

UiArt PaintUiArt() {
    UiArt art;
    DrawWidgets(art);
    art.icons = DrawIcons();
    DrawAvatars(art);
    art.emotes = DrawEmoteFaces();
    art.emoteClips = EmoteClips();
    DrawTitleArt(art);
    art.winnerTitleClips = WinnerTitleClips();
    art.titleClips = HomeTitleClips();
    art.languages = DrawLanguageBadges();
    art.hints = DrawHintPictures();
    return art;
}

const UiArt& DrawUiArt() {
    // Immutable once drawn, so one copy serves every engine of the process.
    static const UiArt art = PaintUiArt();
    return art;
}

}  // namespace Tessil::Art
