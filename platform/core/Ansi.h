#pragma once
#include <string>

#include <QString>

namespace platform {

// Text that the game stores is a byte string in code page 932 (Shift-JIS),
// exactly as the ranking file holds it. It is decoded only to be shown.

// Bytes that do not decode show as replacement characters; the bytes
// themselves are never touched.
QString AnsiToQString(const std::string& bytes);

// Typed text to code page 932, composed (NFC) first. Characters the code
// page lacks go to the look-alikes Windows' best-fit mapping writes (the yen
// sign to 0x5C, the middle dot to 0x8145, ...); whatever is left becomes "?".
std::string QStringToAnsi(const QString& text);

// As QStringToAnsi, for one line of a text file: CR, LF and NUL become
// spaces, so a pasted name cannot split a line in two.
std::string LineToAnsi(const QString& text);

}  // namespace platform
