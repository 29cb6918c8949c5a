#pragma once
#include <functional>

#include "platform/ui/Beep.h"

namespace testsupport {

// The beeps a window made, given to it as its beeper; they make no sound.
class BeepTally {
public:
    platform::Beeper Beeper() {
        return [this] {
            ++total_;
            if (onBeep) onBeep();
        };
    }
    int Total() const { return total_; }
    // Runs at each beep, when set.
    std::function<void()> onBeep;

private:
    int total_ = 0;
};

// Counts the beeps of a tally made while it lives.
class BeepCounter {
public:
    explicit BeepCounter(const BeepTally& tally) : tally_(tally), start_(tally.Total()) {}
    BeepCounter(const BeepCounter&) = delete;
    BeepCounter& operator=(const BeepCounter&) = delete;

    int Count() const { return tally_.Total() - start_; }

private:
    const BeepTally& tally_;
    int start_;
};

}  // namespace testsupport
