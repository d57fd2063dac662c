#pragma once
// The one way the game hands the player on to another program: a link for the
// mail application or the browser, and the app's page in the store; a share
// sheet would join here, through Hand.
//
// Opening is opt-in. An OutsideWorld made without a mode, as Engine::Get makes
// one, only records what it is asked; the windowed game adds one that opens.
// So a test, a scripted run or a headless run that taps "Contact support"
// (a monkey run does) never starts a mail program: the request is written to
// the log and kept in Requests, where a script's `state` reads it.
//
// Both modes refuse the same links (see IsOpenableLink), so a recorded run
// still catches a link the desktop would refuse.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Core/Engine.h"

namespace platform {

class OutsideWorld : public engine::Service {
public:
    enum class Mode { Record, Open };

    struct Request {
        std::string kind;    // "link" or "store"
        std::string target;  // the link; for "store" the store's own link, market://details?id=APP
    };

    explicit OutsideWorld(engine::Engine& engine, Mode mode = Mode::Record);

    Mode GetMode() const { return mode_; }

    // Hands url to the desktop's opener, or only records it. False when the link is
    // refused or the opener could not start; a recorded link counts as opened.
    bool OpenLink(std::string_view url);
    // The store page of the app with this id (letters, digits, "." and "_"). A desktop has no store
    // program, so Open mode shows the page on the store's web site instead. False for a bad id.
    bool OpenAppInStore(std::string_view appId);

    // Every request handed on or recorded, oldest first (refused ones are not kept).
    const std::vector<Request>& Requests() const { return requests_; }

private:
    bool Hand(Request request, bool (*open)(std::string_view));

    engine::Engine& engine_;
    Mode mode_;
    std::vector<Request> requests_;
};

}  // namespace platform
