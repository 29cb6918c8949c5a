#pragma once
#include <string>

namespace game {

// "000" to "999", and the rest counter's "00" to "15".
std::string TimeText(int seconds);
std::string RestText(int count);

}  // namespace game
