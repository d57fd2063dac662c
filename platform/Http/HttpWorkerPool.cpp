#include "platform/Http/HttpWorkerPool.h"

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <set>

namespace platform {

namespace {

struct QueuedJob {
    std::uint64_t id = 0;
    HttpJob job;
};

}  // namespace

// What the workers and the posted deliveries share; the deliveries hold it weakly, so one that
// runs after the pool is gone finds nothing.
struct HttpWorkerPool::Shared {
    std::mutex mutex;
    std::condition_variable work;
    std::condition_variable answered;
    std::deque<QueuedJob> queue;
    bool stopping = false;
    std::uint64_t answersPosted = 0;
    std::uint64_t answersDrained = 0;     // main thread only
    std::set<httplib::Client*> clients;   // stopped when the pool goes
    HttpWorkerPool* owner = nullptr;      // touched on the main thread only
};

namespace {

void Bound(httplib::Client& http, const HttpPoolSettings& settings) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(settings.timeout);
    const auto whole = static_cast<time_t>(seconds.count());
    const auto micros =
        static_cast<time_t>(std::chrono::duration_cast<std::chrono::microseconds>(settings.timeout - seconds).count());
    http.set_connection_timeout(whole, micros);
    http.set_read_timeout(whole, micros);
    http.set_write_timeout(whole, micros);
    http.set_keep_alive(settings.keepAlive);
    http.set_tcp_nodelay(true);        // else every request waits ~40 ms for a delayed acknowledgement
    http.set_follow_location(false);   // a redirect is not the service's answer
    if (!settings.caFile.empty()) http.set_ca_cert_path(settings.caFile);
}

// client: null when the address could not even make one.
HttpAnswer Fetch(httplib::Client* client, std::mutex& mutex, const bool& stopping, const HttpJob& job,
                 const HttpPoolSettings& settings) {
    using Failure = HttpAnswer::Failure;
    const std::string limitText = std::to_string(settings.timeout.count()) + " ms";
    const std::string sizeText = std::to_string(settings.maxAnswerBytes) + " bytes";
    if (!client || !client->is_valid()) return {Failure::BadAddress, "not a usable address: " + settings.baseUrl, false, 0, {}};
    httplib::Client& http = *client;
    httplib::Request request;
    request.method = job.method;
    request.path = job.path;
    for (const auto& [name, value] : job.headers) request.headers.emplace(name, value);
    if (job.method != "GET") {
        request.headers.emplace("Content-Type", job.contentType);
        request.body = job.body;
    }
    // Each read is bounded by the connection's limits; the whole answer is too, however slowly
    // it trickles in, and so is its size.
    const auto deadline = std::chrono::steady_clock::now() + settings.timeout;
    bool overdue = false, tooLarge = false;
    request.progress = [&](uint64_t current, uint64_t) {
        overdue = std::chrono::steady_clock::now() > deadline;
        tooLarge = current > settings.maxAnswerBytes;
        std::lock_guard lock(mutex);
        return !overdue && !tooLarge && !stopping;
    };
    const httplib::Result result = http.send(request);
    if (overdue) return {Failure::Overdue, "no answer within " + limitText, true, 0, {}};
    if (tooLarge) return {Failure::TooLarge, "answer larger than " + sizeText, false, 0, {}};
    if (!result) {
        const httplib::Error error = result.error();
        std::string why = httplib::to_string(error);
        if (error == httplib::Error::Read || error == httplib::Error::ConnectionTimeout || error == httplib::Error::Write)
            why += " (time limit " + limitText + ")";
        // Stopped by the client's own end, or a server it does not trust: nobody waits for a repeat.
        const bool lost = error != httplib::Error::Canceled && error != httplib::Error::SSLServerVerification &&
                          error != httplib::Error::SSLConnection;
        return {Failure::Transport, why, lost, 0, {}};
    }
    if (result->body.size() > settings.maxAnswerBytes) return {Failure::TooLarge, "answer larger than " + sizeText, false, 0, {}};
    return {Failure::None, {}, false, result->status, result->body};
}


// Sends job, and again while its answer is lost, job.attempts times in all.
HttpAnswer FetchWithRetries(httplib::Client* client, std::mutex& mutex, std::condition_variable& wake,
                            const bool& stopping, const HttpJob& job, const HttpPoolSettings& settings) {
    for (int attempt = 1;; ++attempt) {
        HttpAnswer answer = Fetch(client, mutex, stopping, job, settings);
        if (!answer.lost || job.attempts <= 1) return answer;
        if (attempt >= job.attempts) {
            answer.why = "no answer in " + std::to_string(job.attempts) + " attempts: " + answer.why;
            return answer;
        }
        std::unique_lock lock(mutex);
        if (wake.wait_for(lock, job.retryPause * attempt, [&] { return stopping; })) return answer;
    }
}

}  // namespace

HttpWorkerPool::HttpWorkerPool(engine::Engine& engine, HttpPoolSettings settings)
    : engine_(engine), settings_(std::move(settings)), shared_(std::make_shared<Shared>()) {
    shared_->owner = this;
    for (int i = 0; i < settings_.workers; ++i)
        workers_.emplace_back([&engine, s = shared_, copy = settings_] { WorkerLoop(engine, s, copy); });
}

HttpWorkerPool::~HttpWorkerPool() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
        shared_->owner = nullptr;
    }
    shared_->work.notify_all();
    // A stop only reaches a connection that exists: a worker that was just opening one when the
    // first came would wait out its time limit. So stop again until every worker is out.
    for (;;) {
        {
            std::lock_guard lock(shared_->mutex);
            if (shared_->clients.empty()) break;
            for (httplib::Client* c : shared_->clients) c->stop();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (std::thread& worker : workers_) worker.join();
}

void HttpWorkerPool::WorkerLoop(engine::Engine& engine, const std::shared_ptr<Shared>& owned,
                                const HttpPoolSettings& settings) {
    Shared& s = *owned;
    // The address comes from outside (options, title data): one the library refuses outright (a
    // scheme it does not speak) makes every request fail, not the worker's thread end the game.
    std::unique_ptr<httplib::Client> http;
    try {
        http = std::make_unique<httplib::Client>(settings.baseUrl);
        Bound(*http, settings);
    } catch (const std::exception&) {
        http.reset();
    }
    if (http) {
        std::lock_guard lock(s.mutex);
        s.clients.insert(http.get());
    }
    for (;;) {
        QueuedJob queued;
        {
            std::unique_lock lock(s.mutex);
            s.work.wait(lock, [&] { return s.stopping || !s.queue.empty(); });
            if (s.stopping) break;
            queued = std::move(s.queue.front());
            s.queue.pop_front();
        }
        HttpAnswer answer = FetchWithRetries(http.get(), s.mutex, s.work, s.stopping, queued.job, settings);
        std::weak_ptr<Shared> weak = owned;
        {
            // Posting under the lock: once the pool has said stop, nothing more reaches the queue.
            std::lock_guard lock(s.mutex);
            if (s.stopping) break;
            engine.Post([weak, id = queued.id, answer = std::move(answer)] {
                const std::shared_ptr<Shared> alive = weak.lock();
                if (!alive) return;
                ++alive->answersDrained;
                if (alive->owner) alive->owner->Deliver(id, answer);
            });
            ++s.answersPosted;
        }
        s.answered.notify_all();
    }
    std::lock_guard lock(s.mutex);
    s.clients.erase(http.get());
}

void HttpWorkerPool::Send(HttpJob job, std::function<void(const HttpAnswer&)> done, engine::Component* host) {
    const std::uint64_t id = ++lastId_;
    pending_.emplace(id, Pending{std::move(done), engine::Handle<engine::Component>(host), host != nullptr});
    {
        std::lock_guard lock(shared_->mutex);
        shared_->queue.push_back(QueuedJob{id, std::move(job)});
    }
    shared_->work.notify_one();
}

void HttpWorkerPool::Deliver(std::uint64_t id, const HttpAnswer& answer) {
    const auto it = pending_.find(id);
    if (it == pending_.end()) return;
    Pending entry = std::move(it->second);
    pending_.erase(it);
    if (entry.hasHost && !entry.host.Get()) return;  // asked for a component that is gone
    try {
        if (entry.done) entry.done(answer);
    } catch (const std::exception& error) {
        engine_.log().Error("[" + settings_.logName + "] an answer could not be used: " + error.what());
    }
}

std::size_t HttpWorkerPool::InFlight() const { return pending_.size(); }

void HttpWorkerPool::WaitForAnswer(std::chrono::milliseconds limit) {
    if (pending_.empty()) return;
    std::unique_lock lock(shared_->mutex);
    // An answer already posted but not yet drained needs no wait: the next frame delivers it.
    shared_->answered.wait_for(lock, limit, [&] { return shared_->answersPosted != shared_->answersDrained; });
}

}  // namespace platform
