/*
 * Parses signed 32-bit numbers strictly, one character at a time, and formats dates; a text that
 * fails at any point leaves through the same EConvertError.
 */
#include "platform/core/NumbersAndDates.h"

#include "platform/core/Ansi.h"
#include "platform/core/Errors.h"

namespace platform {

namespace {

// The text is decoded first because exception messages are UTF-8 while the input is code page 932.
[[noreturn]] void NotANumber(const std::string& text) {
    throw EConvertError("'" + AnsiToQString(text).toStdString() + "' は数値ではありません");
}

int DigitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    return v < base ? v : -1;
}

}  // namespace

std::int32_t StrToInt(const std::string& text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    // The sign comes before the base prefix: "-$10" gives -16, while "$-10" is refused.
    if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int base = 10;
    if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Catches empty text as well as a lone sign or prefix, such as "-" or "0x".
    if (i == n) NotANumber(text);
    // Magnitude up to 2^31, the negative end of the range.
    const std::int64_t limit = negative ? std::int64_t(1) << 31 : (std::int64_t(1) << 31) - 1;
    std::int64_t value = 0;
    for (; i < n; ++i) {
        const int d = DigitValue(text[i], base);
        if (d < 0) NotANumber(text);
        value = value * base + d;
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
        if (value > limit) NotANumber(text);
    }
    return std::int32_t(negative ? -value : value);
}

std::string DateText(const QDate& date) { return date.toString(QStringLiteral("yyyy/MM/dd")).toStdString(); }

std::string DateText() { return DateText(QDate::currentDate()); }

}  // namespace platform
