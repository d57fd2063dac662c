/*
 * Counts requests and their durations with relaxed atomics and turns the counts into Prometheus
 * text. Record finds or creates the entry for an operation and status, then feeds a Counter and a
 * Histogram. On a scrape, Render hands one MetricsText to each collector in turn, and
 * RequestMetrics::Write fills such a text through Family for the header and Sample or Samples for
 * the lines. Figures are read while requests are still being counted, so a scrape does not show
 * one exact moment.
 */
#include "services/common/Metrics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace services {

namespace {

// Seventeen significant digits bring any finite double back exactly when parsed, at the price of
// 0.1 appearing as 0.10000000000000001. Infinity is spelled by hand because printf would write
// inf.
std::string Number(double value) {
    if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Label values escaped as the text format asks: backslash, quote and line feed.
void AppendLabels(std::string& out, const MetricLabels& labels) {
    if (labels.empty()) return;
    out += '{';
    bool first = true;
    for (const auto& [name, value] : labels) {
        if (!first) out += ',';
        first = false;
        out += name;
        out += "=\"";
        for (char c : value) {
            if (c == '\\' || c == '"') out += '\\';
            if (c == '\n') {
                out += "\\n";
                continue;
            }
            out += c;
        }
        out += '"';
    }
    out += '}';
}

}  // namespace

// The bounds are sorted because Observe does a binary search in them. bounds_ is declared before
// buckets_, so its size is known when the array is made.
Histogram::Histogram(std::vector<double> upperBounds)
    : bounds_(std::move(upperBounds)), buckets_(std::make_unique<std::atomic<std::uint64_t>[]>(bounds_.size())) {
    std::sort(bounds_.begin(), bounds_.end());
    for (std::size_t i = 0; i < bounds_.size(); ++i) buckets_[i] = 0;
}

void Histogram::Observe(double seconds) {
    // Written as a negation so that NaN, which fails the comparison, becomes 0 along with negative
    // values.
    if (!(seconds >= 0)) seconds = 0;
    // Finds the first bound not below the value: with the latency bounds, 0.001 lands in the
    // bucket of 0.001, 0.003 in that of 0.005, and 12 in none, so it shows only in the count and
    // the sum.
    const auto bucket = std::lower_bound(bounds_.begin(), bounds_.end(), seconds) - bounds_.begin();
    if (static_cast<std::size_t>(bucket) < bounds_.size())
        buckets_[static_cast<std::size_t>(bucket)].fetch_add(1, std::memory_order_relaxed);
    sumNanoseconds_.fetch_add(static_cast<std::uint64_t>(seconds * 1e9), std::memory_order_relaxed);
    count_.fetch_add(1, std::memory_order_relaxed);
}

// Running totals: buckets of 2, 0 and 3 with a count of 6 give 2, 2, 5, 6, one entry more than
// there are bounds.
std::vector<std::uint64_t> Histogram::Cumulative() const {
    std::vector<std::uint64_t> cumulative;
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < bounds_.size(); ++i) {
        total += buckets_[i].load(std::memory_order_relaxed);
        cumulative.push_back(total);
    }
    // Read after the buckets: an observation that lands between the reads still keeps +Inf the largest.
    cumulative.push_back(std::max(total, Count()));
    return cumulative;
}

double Histogram::Sum() const { return static_cast<double>(sumNanoseconds_.load(std::memory_order_relaxed)) / 1e9; }

const std::vector<double>& LatencyBuckets() {
    static const std::vector<double> bounds = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                               0.1,    0.25,  0.5,    1,     2.5,  5,     10};
    return bounds;
}

void MetricsText::Family(std::string_view name, std::string_view type, std::string_view help) {
    text_ += "# HELP ";
    text_ += name;
    text_ += ' ';
    text_ += help;
    text_ += "\n# TYPE ";
    text_ += name;
    text_ += ' ';
    text_ += type;
    text_ += '\n';
}

void MetricsText::Sample(std::string_view name, const MetricLabels& labels, double value) {
    text_ += name;
    AppendLabels(text_, labels);
    text_ += ' ';
    text_ += Number(value);
    text_ += '\n';
}

void MetricsText::Samples(std::string_view name, const MetricLabels& labels, const Histogram& histogram) {
    const std::vector<std::uint64_t> cumulative = histogram.Cumulative();
    const std::string bucket = std::string(name) + "_bucket";
    for (std::size_t i = 0; i < cumulative.size(); ++i) {
        MetricLabels withBound = labels;
        // The extra last entry has no bound of its own, so UpperBounds() must not be indexed with
        // it.
        const bool last = i == histogram.UpperBounds().size();
        withBound.emplace_back("le", last ? "+Inf" : Number(histogram.UpperBounds()[i]));
        Sample(bucket, withBound, static_cast<double>(cumulative[i]));
    }
    Sample(std::string(name) + "_sum", labels, histogram.Sum());
    // Taken from the same snapshot as the +Inf bucket, since a fresh Count() might already be
    // higher.
    Sample(std::string(name) + "_count", labels, static_cast<double>(cumulative.back()));
}

void RequestMetrics::Record(std::string_view operation, int status, double seconds) {
    {
        std::shared_lock lock(mutex_);
        const auto found = operations_.find(operation);
        if (found != operations_.end()) {
            const auto counter = found->second->byStatus.find(status);
            if (counter != found->second->byStatus.end()) {
                counter->second->Add();
                found->second->latency.Observe(seconds);
                return;
            }
        }
    }
    // Another thread may have added the pair after the shared lock was let go, so both lookups are
    // repeated; operator[] leaves a null pointer for a new status.
    std::unique_lock lock(mutex_);
    auto found = operations_.find(operation);
    if (found == operations_.end())
        found = operations_.emplace(std::string(operation), std::make_unique<Operation>()).first;
    auto& counter = found->second->byStatus[status];
    if (!counter) counter = std::make_unique<Counter>();
    counter->Add();
    found->second->latency.Observe(seconds);
}

void RequestMetrics::Write(MetricsText& text, std::string_view prefix) const {
    const std::string requests = std::string(prefix) + "_requests_total";
    const std::string latency = std::string(prefix) + "_request_seconds";
    std::shared_lock lock(mutex_);
    text.Family(requests, "counter", "Requests answered, by operation and HTTP status.");
    for (const auto& [name, operation] : operations_)
        for (const auto& [status, counter] : operation->byStatus)
            text.Sample(requests, {{"operation", name}, {"status", std::to_string(status)}},
                        static_cast<double>(counter->Value()));
    text.Family(latency, "histogram", "Time from a request's arrival at its handler to its answer, by operation.");
    for (const auto& [name, operation] : operations_) text.Samples(latency, {{"operation", name}}, operation->latency);
}

void MetricsRegistry::Add(Collector collector) {
    std::lock_guard lock(mutex_);
    collectors_.push_back(std::move(collector));
}

std::string MetricsRegistry::Render() const {
    MetricsText text;
    // Held while the collectors run, so a collector must not call Add or Render on this registry:
    // the mutex is not recursive.
    std::lock_guard lock(mutex_);
    for (const Collector& collector : collectors_) collector(text);
    return text.Text();
}

}  // namespace services
