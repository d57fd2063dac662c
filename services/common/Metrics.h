#pragma once
// What the services count for their operator, read by a scraper as
// Prometheus text from GET /metrics on the operator's port (MetricsServer.h).
//
// Counting sits on every request's path, so it is atomics only: a Counter is
// one relaxed add, a Histogram two adds and a bucket's add, and the table of
// a labelled family (requests by operation and status) is read under a shared
// lock that only a label pair never seen before upgrades. Label values come
// from the service's own tables (operation names it knows, statuses it
// answers), never straight from a client, so a family stays small.
//
// What a server holds now (open connections, rooms, chat clients) is not
// counted at all but read when a scrape comes, through the collector the
// server adds to the registry.
//
// Not here: pushing figures anywhere, or keeping their history.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace services {

class Counter {
public:
    void Add(std::uint64_t amount = 1) { value_.fetch_add(amount, std::memory_order_relaxed); }
    std::uint64_t Value() const { return value_.load(std::memory_order_relaxed); }

private:
    std::atomic<std::uint64_t> value_{0};
};

// Observations in seconds, counted into buckets by their upper bounds (the "le" of the text).
class Histogram {
public:
    explicit Histogram(std::vector<double> upperBounds);
    void Observe(double seconds);

    const std::vector<double>& UpperBounds() const { return bounds_; }
    // Observations at or below each bound, then the count of all (the +Inf bucket).
    std::vector<std::uint64_t> Cumulative() const;
    double Sum() const;
    std::uint64_t Count() const { return count_.load(std::memory_order_relaxed); }

private:
    std::vector<double> bounds_;
    std::unique_ptr<std::atomic<std::uint64_t>[]> buckets_;  // one per bound, not cumulative
    std::atomic<std::uint64_t> sumNanoseconds_{0};
    std::atomic<std::uint64_t> count_{0};
};

// From half a millisecond to ten seconds: a request of ours takes a few milliseconds, a wait on a
// busy database up to its time limits.
const std::vector<double>& LatencyBuckets();

using MetricLabels = std::vector<std::pair<std::string, std::string>>;

// Writes the text format: each family's HELP and TYPE once, then its samples.
class MetricsText {
public:
    void Family(std::string_view name, std::string_view type, std::string_view help);
    void Sample(std::string_view name, const MetricLabels& labels, double value);
    void Sample(std::string_view name, double value) { Sample(name, {}, value); }
    // A histogram's _bucket, _sum and _count samples (its Family is written by the caller).
    void Samples(std::string_view name, const MetricLabels& labels, const Histogram& histogram);
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// Requests by operation and status, and their latency by operation: what every service that
// answers requests reports in the same form.
class RequestMetrics {
public:
    // operation must come from the service's own names (see above).
    void Record(std::string_view operation, int status, double seconds);
    // Writes PREFIX_requests_total{operation,status} and PREFIX_request_seconds{operation}.
    void Write(MetricsText& text, std::string_view prefix) const;

private:
    struct Operation {
        Histogram latency{LatencyBuckets()};
        std::map<int, std::unique_ptr<Counter>> byStatus;
    };
    mutable std::shared_mutex mutex_;
    std::map<std::string, std::unique_ptr<Operation>, std::less<>> operations_;
};

// The collectors of one process's services, rendered together on a scrape.
class MetricsRegistry {
public:
    using Collector = std::function<void(MetricsText&)>;
    // A collector must stay valid until the metrics server that reads this registry has stopped.
    void Add(Collector collector);
    std::string Render() const;

private:
    mutable std::mutex mutex_;
    std::vector<Collector> collectors_;
};

}  // namespace services
