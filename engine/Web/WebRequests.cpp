#include "engine/Web/WebRequests.h"

#include <SDL2/SDL_thread.h>
#include <httplib.h>

#include <atomic>
#include <cctype>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

namespace {

// Beyond this a download is abandoned: the game fetches small pictures and probes, never files.
constexpr uint64_t kMaxBodyBytes = 16u << 20;

struct Address {
    std::string origin;  // scheme://host[:port]
    std::string path;    // from the first '/', query included; "/" when absent
};

// http and https only; the fragment is the browser's business and is not sent.
std::optional<Address> SplitUrl(const std::string& url) {
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) return std::nullopt;
    std::string scheme = url.substr(0, schemeEnd);
    // Schemes are case-insensitive. The cast to unsigned char is needed because tolower is
    // undefined for negative values other than EOF.
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https") return std::nullopt;
    const size_t hostStart = schemeEnd + 3;
    size_t hostEnd = url.find_first_of("/?#", hostStart);
    if (hostEnd == std::string::npos) hostEnd = url.size();
    if (hostEnd == hostStart) return std::nullopt;
    std::string path = url.substr(hostEnd);
    if (const size_t hash = path.find('#'); hash != std::string::npos) path.resize(hash);
    // The part after the host may be empty or start with a query: `?q=1#top` has become `?q=1`
    // here and ends as `/?q=1`.
    if (path.empty() || path[0] != '/') path.insert(0, "/");
    return Address{scheme + "://" + url.substr(hostStart, hostEnd - hostStart), path};
}

// Errors travel as ordinary responses, so they reach the callback by the same route as an answer.
WebResponse Failure(std::string why) {
    WebResponse response;
    response.networkError = true;
    response.error = std::move(why);
    return response;
}

}  // namespace

// What the workers and the posted deliveries share; it outlives the service while either holds it.
// The service never stops a worker's client itself: the library's stop waits for a connect in
// progress, so the service only says stop and leaves each worker to notice it.
struct Shared {
    std::mutex mutex;
    std::atomic<bool> stopping{false};
    struct Pending {
        Handle<GameObject> host;  // resolved on the main thread only
        // Tells a request made without a host, which is still delivered, from one whose host has
        // been destroyed, which is dropped.
        bool hasHost = false;
    };
    std::map<uint64_t, Pending> pending;
};

struct WebRequests::Impl {
    explicit Impl(Engine& e) : engine(e) {}
    Engine& engine;
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    uint64_t lastId = 0;
    struct Worker {
        std::thread thread;
        // Set as the worker's last step, so JoinFinished joins only threads that have nothing left
        // to do and does not wait for a download.
        std::shared_ptr<std::atomic<bool>> finished;
    };
    // Neither this nor lastId has a lock, so requests, EarlyUpdate and destruction must stay on
    // one thread.
    std::vector<Worker> workers;

    void JoinFinished() {
        std::erase_if(workers, [](Worker& w) {
            if (!w.finished->load()) return false;
            w.thread.join();
            return true;
        });
    }

    static WebResponse Fetch(Shared& shared, const std::string& url, std::chrono::milliseconds limit,
                             const WebRequestOptions& options) {
        const bool followRedirects = options.followRedirects;
        const std::optional<Address> address = SplitUrl(url);
        if (!address) return Failure("not an http or https address: " + url);
        httplib::Client client(address->origin);
        if (!client.is_valid()) return Failure("cannot make a client for " + address->origin);
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit);
        const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(limit - seconds);
        client.set_connection_timeout(static_cast<time_t>(seconds.count()), static_cast<time_t>(micros.count()));
        client.set_read_timeout(static_cast<time_t>(seconds.count()), static_cast<time_t>(micros.count()));
        client.set_write_timeout(static_cast<time_t>(seconds.count()), static_cast<time_t>(micros.count()));
        client.set_follow_location(followRedirects);
        if (!options.caCertificateFile.empty()) client.set_ca_cert_path(options.caCertificateFile);
        if (shared.stopping) return Failure("stopped");
        // Each read is bounded by the limit; the whole download is too, however slowly it trickles.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        bool overdue = false, tooLarge = false;
        httplib::Result result = client.Get(address->path, [&](uint64_t current, uint64_t) {
            overdue = std::chrono::steady_clock::now() > deadline;
            tooLarge = current > kMaxBodyBytes;
            return !overdue && !tooLarge && !shared.stopping;
        });
        if (overdue) return Failure("timed out after " + std::to_string(limit.count()) + " ms");
        if (tooLarge) return Failure("answer larger than " + std::to_string(kMaxBodyBytes) + " bytes");
        if (!result) {
            const httplib::Error error = result.error();
            if (error == httplib::Error::Read || error == httplib::Error::ConnectionTimeout)
                return Failure(httplib::to_string(error) + " (time limit " + std::to_string(limit.count()) + " ms)");
            return Failure(httplib::to_string(error));
        }
        WebResponse response;
        response.status = result->status;
        if (!followRedirects && response.status >= 300 && response.status < 400) {
            response.networkError = true;
            response.error = "redirect not followed (status " + std::to_string(response.status) + ")";
            return response;
        }
        response.body = std::move(result->body);
        return response;
    }

    void Start(const std::string& url, GameObject* host, std::chrono::milliseconds limit, WebRequestOptions options,
               std::function<void(WebResponse&)> workOffThread, std::function<void(const WebResponse&)> deliver) {
        JoinFinished();
        const uint64_t id = ++lastId;
        {
            std::lock_guard lock(shared->mutex);
            shared->pending[id] = Shared::Pending{Handle<GameObject>(host), host != nullptr};
        }
        auto finished = std::make_shared<std::atomic<bool>>(false);
        std::weak_ptr<Shared> weak = shared;
        // The worker may outlive the service (it is abandoned at shutdown), so it holds what it
        // uses and reaches the engine only under the shared lock, before the service has said stop.
        std::thread thread([mainQueue = &engine, sharedState = shared, weak, id, url, limit, options = std::move(options),
                            finished, workOffThread = std::move(workOffThread), deliver = std::move(deliver)]() mutable {
            WebResponse response = Fetch(*sharedState, url, limit, options);
            if (workOffThread && !sharedState->stopping) {
                workOffThread(response);
                SDL_TLSCleanup();  // the decoder's error text lives in this thread's SDL storage
            }
            auto answer = std::make_shared<WebResponse>(std::move(response));
            {
                // Posting under the lock: once the service has said stop, nothing more reaches the queue.
                std::lock_guard lock(sharedState->mutex);
                if (!sharedState->stopping)
                    mainQueue->Post([weak, id, answer, deliver = std::move(deliver)] {
                        const std::shared_ptr<Shared> s = weak.lock();
                        if (!s) return;
                        Shared::Pending pending;
                        {
                            std::lock_guard inner(s->mutex);
                            auto it = s->pending.find(id);
                            if (it == s->pending.end()) return;
                            pending = it->second;
                            s->pending.erase(it);
                        }
                        if (pending.hasHost && !pending.host.Get()) return;  // asked for a destroyed object
                        deliver(*answer);
                    });
            }
            finished->store(true);
        });
        workers.push_back({std::move(thread), std::move(finished)});
    }
};

WebRequests::WebRequests(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}

WebRequests::~WebRequests() {
    {
        std::lock_guard lock(impl_->shared->mutex);
        impl_->shared->stopping = true;
        impl_->shared->pending.clear();
    }
    // Quitting never waits on the network: a worker still connecting or reading ends on its own,
    // within its time limit, holding only what it shares with nobody else by then.
    for (auto& worker : impl_->workers) worker.thread.detach();
}

void WebRequests::Get(const std::string& url, GameObject* host, Done done, WebRequestOptions options) {
    impl_->Start(url, host, options.timeout.value_or(defaultTimeout), options, nullptr, [done = std::move(done)](const WebResponse& response) {
        if (done) done(response);
    });
}

void WebRequests::GetImage(const std::string& url, GameObject* host, ImageDone done, WebRequestOptions options) {
    // Carries the picture from the worker to the delivery. It stays null when the download or the
    // decoding fails, and done is still called. An undecodable body leaves the response a success,
    // so callers must check the image as well.
    auto image = std::make_shared<ImagePtr>();
    impl_->Start(
        url, host, options.timeout.value_or(defaultTimeout), options,
        [image](WebResponse& response) {
            if (!response.Succeeded()) return;
            if (std::optional<Image> decoded = Image::Decode(response.body.data(), response.body.size()))
                *image = std::make_shared<Image>(std::move(*decoded));
        },
        [image, done = std::move(done)](const WebResponse& response) {
            if (done) done(response, *image);
        });
}

size_t WebRequests::InFlight() const {
    std::lock_guard lock(impl_->shared->mutex);
    return impl_->shared->pending.size();
}

// Joins finished threads even when no further request is started.
void WebRequests::EarlyUpdate() { impl_->JoinFinished(); }

}  // namespace engine
