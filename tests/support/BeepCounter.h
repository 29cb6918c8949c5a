#pragma once
#include "platform/ui/Beep.h"

namespace testsupport {

// Counts the beeps made while it lives; they make no sound meanwhile.
class BeepCounter {
public:
    BeepCounter() {
        platform::SetBeepSink([this] { ++count_; });
    }
    ~BeepCounter() { platform::SetBeepSink(nullptr); }
    BeepCounter(const BeepCounter&) = delete;
    BeepCounter& operator=(const BeepCounter&) = delete;

    int Count() const { return count_; }

private:
    int count_ = 0;
};

}  // namespace testsupport
