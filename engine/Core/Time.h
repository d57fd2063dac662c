#pragma once
// Frame time. Game time is scaled by timeScale (pause, slow motion); real
// time is not. A Clock says what "now" is: the real one for play, a manual
// one that tests and scripted runs advance by whole frames.
#include <chrono>
#include <cstdint>

namespace engine {

struct Time {
    double time = 0;               // game seconds since start, scaled
    double unscaledTime = 0;       // real seconds since start
    double deltaTime = 0;          // game seconds of this frame
    double unscaledDeltaTime = 0;  // real seconds of this frame
    double timeScale = 1;
    uint64_t frameCount = 0;
    int targetFrameRate = 60;
    // A frame never advances time by more than this, so a stall (a debugger,
    // a dragged window) does not make every timer fire at once.
    double maximumDeltaTime = 1.0 / 3.0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;  // seconds, any origin
    virtual bool IsManual() const { return false; }
};

class RealClock final : public Clock {
public:
    double Now() const override {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
};

class ManualClock final : public Clock {
public:
    double Now() const override { return now_; }
    bool IsManual() const override { return true; }
    void Advance(double seconds) { now_ += seconds; }

private:
    double now_ = 0;
};

}  // namespace engine
