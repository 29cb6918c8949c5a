#pragma once
#include <cstdint>
#include <string>

#include <QDate>

// Numbers read from text, and dates written as text.
namespace platform {

// Reads a 32-bit signed number: leading blanks, an optional sign, then
// decimal digits or hexadecimal after "$", "x", "X", "0x" or "0X".
// Anything else, no digits at all or a value out of range raises
// EConvertError. The text is code page 932 bytes.
std::int32_t StrToInt(const std::string& text);

// "yyyy/mm/dd".
std::string DateText(const QDate& date);
// Today's date, local time.
std::string DateText();

}  // namespace platform
