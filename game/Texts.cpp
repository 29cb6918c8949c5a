/*
 * Pads counter values with leading zeros: 7 becomes "007" as a time and "07" as a rest count.
 */
#include "game/Texts.h"

namespace game {

std::string TimeText(int seconds) {
    const std::string digits = std::to_string(seconds);
    if (seconds < 10) return "00" + digits;
    if (seconds < 100) return "0" + digits;
    return digits;
}

std::string RestText(int count) {
    const std::string digits = std::to_string(count);
    return count >= 10 ? digits : "0" + digits;
}

}  // namespace game
