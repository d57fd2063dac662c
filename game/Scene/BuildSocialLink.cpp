/*
 * Lays out two dialogs, a sign-in form and a share sheet, and hands their parts to the dialog
 * objects. Both builders cast the view to its concrete dialog, let Panel make the titled box, then
 * stack rows downward from the panel's top edge at fixed offsets. Field and Wide make the repeated
 * rows, and what they return is stored in the dialog's members. No click handlers are attached
 * here.
 */
#include "Scene/BuildSocialLink.h"

#include "Art/Palette.h"
#include "Art/UiArt.h"
#include "engine/UI/Button.h"
#include "engine/UI/InputField.h"
#include "engine/UI/RawImage.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "Scene/SceneKit.h"
#include "Scene/Screens.h"
#include "UI/Dialogs/DialogShare.h"
#include "UI/Dialogs/DialogSocialSignIn.h"

namespace Tessil::Scene {

namespace {

using engine::GameObject;
using engine::RectTransform;
namespace Palette = Art::Palette;
using Kit::At;
using Kit::Image;
using Kit::Label;
using Kit::Localize;
using Kit::Place;
using Kit::kCentre;

constexpr float kPanelWidth = 1000;
constexpr float kMargin = 46;
// 908, the width that titles, fields and button rows share; the split rows further down are
// divided from it.
constexpr float kRowWidth = kPanelWidth - 2 * kMargin;
constexpr float kFieldHeight = 130;
constexpr float kButtonHeight = 150;

// Centres the panel on the dialog's object and stores its rect as dialog.content. The title runs
// from 46 to 166 below the top edge, so callers start their own rows lower than that.
GameObject& Panel(engine::Engine& engine, UI::Dialog& dialog, float height, const std::string& titleId) {
    const Art::UiArt& art = Art::DrawUiArt();
    GameObject& panel = At(engine, dialog.gameObject(), "content", kCentre, {0, 0}, {kPanelWidth, height});
    Image(panel, art.panel, true, true);
    dialog.content = panel.GetComponent<RectTransform>();
    engine::Text& title = Label(engine, panel, "txtTitle", {72, Palette::UiInk});
    Place(title.gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -kMargin}, {kRowWidth, 120});
    Localize(title, titleId);
    return panel;
}

// A caption above a text field.
engine::InputField& Field(engine::Engine& engine, GameObject& panel, const std::string& name, const std::string& captionId,
                          float y) {
    const Art::UiArt& art = Art::DrawUiArt();
    engine::Text& caption = Label(engine, panel, name + "Caption", {44, Palette::UiGreyDark, engine::TextAlignment::Left});
    Place(caption.gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, y}, {kRowWidth, 64});
    Localize(caption, captionId);
    // The caption takes 64 from y and the field starts 70 under y. Both together are 200 high:
    // with y at -300 the field ends at -500, which leaves 20 before the next caption at -520.
    GameObject& field = At(engine, panel, name, {0.5f, 1}, {0, y - 70}, {kRowWidth, kFieldHeight}, {0.5f, 1});
    Image(field, art.inputField, true, true);
    auto& input = field.AddComponent<engine::InputField>();
    input.textComponent = &Label(engine, field, "txt", {56, Palette::UiInk, engine::TextAlignment::Left});
    // The anchors stretch the label over the field, so its size is a difference: 92 narrower and
    // 20 lower, or 816 by 110 inside a 908 by 130 field.
    Place(input.textComponent->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * kMargin, -20});
    input.characterLimit = 64;
    return input;
}

engine::Button& Wide(engine::Engine& engine, GameObject& panel, const std::string& name, float y, float width, float x,
                     const engine::SpritePtr& face, const std::string& captionId, engine::Color ink) {
    Kit::ButtonStyle style;
    style.face = face;
    style.ink = ink;
    style.captionId = captionId;
    style.upper = true;
    style.fontSize = 46;
    return *Kit::MakeButton(engine, panel, name, {0.5f, 1}, {x, y}, {width, kButtonHeight}, style, {0.5f, 1}).button;
}

}  // namespace

void BuildSocialSignInDialog(const ScreenContext& context, UI::View& view) {
    engine::Engine& engine = context.engine;
    // The cast is unchecked: view must really be a DialogSocialSignIn.
    auto& dialog = static_cast<UI::Dialogs::DialogSocialSignIn&>(view);
    const Art::UiArt& art = Art::DrawUiArt();
    GameObject& panel = Panel(engine, dialog, 1180, "lbl_social_title");
    engine::Text& about = Label(engine, panel, "txtAbout", {42, Palette::UiGreyDark});
    about.wrap = true;
    Place(about.gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -170}, {kRowWidth, 110});
    Localize(about, "lbl_social_about");
    dialog.inpName = &Field(engine, panel, "inpName", "lbl_social_name", -300);
    dialog.inpPassword = &Field(engine, panel, "inpPassword", "lbl_social_password", -520);
    dialog.txtProblem = &Label(engine, panel, "txtProblem", {40, Palette::UiRed});
    Place(dialog.txtProblem->gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -740}, {kRowWidth, 64});
    // Two halves with a gap of 30: each is 439 wide with its middle 234.5 from the centre, so the
    // pair spans -454 to 454, the whole row.
    const float half = (kRowWidth - 30) / 2;
    dialog.btnSignIn = &Wide(engine, panel, "btnSignIn", -820, half, -(half + 30) / 2, art.buttonPrimary, "lbl_social_sign_in",
                             Palette::UiWhite);
    dialog.btnCreate = &Wide(engine, panel, "btnCreate", -820, half, (half + 30) / 2, art.buttonSecondary, "lbl_social_create",
                             Palette::UiWhite);
    dialog.btnCancel = &Wide(engine, panel, "btnCancel", -1000, kRowWidth, 0, art.buttonNeutral, "lbl_social_cancel",
                             Palette::UiInk);
    // Shown while the network answers, where the refusal would be said.
    GameObject& loader = At(engine, panel, "Loader", {0.5f, 1}, {0, -740}, {kRowWidth, 64}, {0.5f, 1});
    Localize(Label(engine, loader, "txtLoading", {40, Palette::UiGreyDark}), "loading");
    // Starts hidden because it lies on the same strip as txtProblem; with both showing, their
    // texts would overlap.
    loader.SetActive(false);
    dialog.Loader = &loader;
}

void BuildShareDialog(const ScreenContext& context, UI::View& view) {
    engine::Engine& engine = context.engine;
    auto& dialog = static_cast<UI::Dialogs::DialogShare&>(view);
    const Art::UiArt& art = Art::DrawUiArt();
    GameObject& panel = Panel(engine, dialog, 1560, "lbl_share_title");
    // The picture in the portrait shape of the screen it was taken of.
    GameObject& picture = At(engine, panel, "imgPicture", {0.5f, 1}, {0, -180}, {540, 960}, {0.5f, 1});
    dialog.imgPicture = &picture.AddComponent<engine::RawImage>();
    // The picture's height plus the gap under it: the distance from the picture's top at -180 to
    // the text's top at -1160. Change it together with those offsets.
    dialog.pictureSpace = 960 + 20;
    dialog.txtText = &Label(engine, panel, "txtText", {44, Palette::UiInk});
    dialog.txtText->wrap = true;
    Place(dialog.txtText->gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -1160}, {kRowWidth, 130});
    // Three buttons with two gaps of 30: each is about 282.7 wide, and the outer two are shifted
    // by one width and one gap, so their far edges land on 454.
    const float third = (kRowWidth - 60) / 3;
    dialog.btnCopy = &Wide(engine, panel, "btnCopy", -1340, third, -(third + 30), art.buttonSecondary, "lbl_share_copy",
                           Palette::UiWhite);
    dialog.btnSave = &Wide(engine, panel, "btnSave", -1340, third, 0, art.buttonPrimary, "lbl_share_save", Palette::UiWhite);
    dialog.btnClose = &Wide(engine, panel, "btnClose", -1340, third, third + 30, art.buttonNeutral, "lbl_share_close",
                            Palette::UiInk);
}

}  // namespace Tessil::Scene
