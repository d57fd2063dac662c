#pragma once
// Web requests: HTTP GET over http and https, each on a worker thread of its
// own so no frame ever waits on the network. Every answer comes back exactly
// once, on the main thread (through Engine::Post), on a frame after the call,
// and is dropped when the object it was asked for has been destroyed by then:
// nothing calls into a screen that no longer exists.
//
// Every request has a time limit (defaultTimeout unless the call sets one):
// connecting, sending and each read are bounded by it, and a download still
// trickling in when it runs out is abandoned. A request told not to follow
// redirects ends a redirect answer as a network error. https checks the
// server's certificate and name against the system's authorities, or against
// the ones a request names.
//
// The host is held by a Handle, so an answer for a destroyed host is told
// apart without the service watching every destruction.
//
// What it deliberately does not do: methods other than GET, request bodies,
// cookies, caching (callers cache what they need), cancelling one request.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Core/Engine.h"
#include "engine/Render/Image.h"

namespace engine {

struct WebResponse {
    bool networkError = false;  // no usable answer: bad address, refused, timed out, TLS, redirect refused
    int status = 0;             // the HTTP status; 0 when no answer came
    std::string error;          // why it failed, for the log; empty when an answer came
    std::string body;

    bool HttpError() const { return status >= 400; }
    // Neither a network error nor an HTTP error status.
    bool Succeeded() const { return !networkError && !HttpError(); }
};

struct WebRequestOptions {
    std::optional<std::chrono::milliseconds> timeout;  // none: the service's defaultTimeout
    bool followRedirects = true;
    // https: a PEM file of the authorities to trust instead of the system's (a private server's).
    std::string caCertificateFile;
};

class WebRequests final : public Service {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{10000};

    explicit WebRequests(Engine& engine);
    // Abandons what is in flight without waiting for it: nothing is delivered, and a worker still
    // on the network finishes on its own within its time limit.
    ~WebRequests() override;
    WebRequests(const WebRequests&) = delete;
    WebRequests& operator=(const WebRequests&) = delete;

    std::chrono::milliseconds defaultTimeout = kDefaultTimeout;

    using Done = std::function<void(const WebResponse&)>;
    using ImageDone = std::function<void(const WebResponse&, ImagePtr)>;

    // host: the object the answer is for (null: none, always delivered).
    void Get(const std::string& url, GameObject* host, Done done, WebRequestOptions options = {});
    // The body decoded as an image (PNG and whatever else SDL_image reads), off the main thread.
    // The image is null when the request failed or the body is no image.
    void GetImage(const std::string& url, GameObject* host, ImageDone done, WebRequestOptions options = {});

    // Requests whose answer has not been delivered (or dropped) yet.
    size_t InFlight() const;

    void EarlyUpdate() override;  // joins finished workers

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
