#include "platform/core/Ansi.h"

#include <array>
#include <vector>

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

namespace platform {

namespace {

constexpr const char* kCodePage = "Shift_JIS";

char32_t LookAlike(char32_t c) {
    switch (c) {
    case 0x301C: return 0xFF5E;  // wave dash -> fullwidth tilde
    case 0x2212: return 0xFF0D;  // minus sign -> fullwidth hyphen-minus
    case 0x2016: return 0x2225;  // double vertical line -> parallel to
    case 0x2014: return 0x2015;  // em dash -> horizontal bar
    case 0x00A2: return 0xFFE0;  // cent sign
    case 0x00A3: return 0xFFE1;  // pound sign
    case 0x00AC: return 0xFFE2;  // not sign
    default: return c;
    }
}

// Characters code page 932 lacks that Windows' best-fit table still writes
// as a look-alike rather than "?": Latin-1 letters and signs, and hiragana vu.
// Overline goes to "~", which Japanese fonts draw as an overline.
struct BestFit {
    char32_t first;
    char32_t last;
    const char* bytes;
};
// clang-format off
constexpr BestFit kBestFit[] = {
    {0x00A1, 0x00A1, "!"},        {0x00A5, 0x00A5, "\x5c"},     {0x00A6, 0x00A6, "|"},
    {0x00A9, 0x00A9, "c"},        {0x00AA, 0x00AA, "a"},        {0x00AB, 0x00AB, "\x81\xe1"},
    {0x00AD, 0x00AD, "-"},        {0x00AE, 0x00AE, "R"},        {0x00AF, 0x00AF, "\x81\x50"},
    {0x00B2, 0x00B2, "2"},        {0x00B3, 0x00B3, "3"},        {0x00B5, 0x00B5, "\x83\xca"},
    {0x00B7, 0x00B7, "\x81\x45"}, {0x00B8, 0x00B8, "\x81\x43"}, {0x00B9, 0x00B9, "1"},
    {0x00BA, 0x00BA, "o"},        {0x00BB, 0x00BB, "\x81\xe2"}, {0x00BF, 0x00BF, "?"},
    {0x00C0, 0x00C6, "A"},        {0x00C7, 0x00C7, "C"},        {0x00C8, 0x00CB, "E"},
    {0x00CC, 0x00CF, "I"},        {0x00D0, 0x00D0, "D"},        {0x00D1, 0x00D1, "N"},
    {0x00D2, 0x00D6, "O"},        {0x00D8, 0x00D8, "O"},        {0x00D9, 0x00DC, "U"},
    {0x00DD, 0x00DD, "Y"},        {0x00DE, 0x00DE, "T"},        {0x00DF, 0x00DF, "s"},
    {0x00E0, 0x00E6, "a"},        {0x00E7, 0x00E7, "c"},        {0x00E8, 0x00EB, "e"},
    {0x00EC, 0x00EF, "i"},        {0x00F0, 0x00F0, "d"},        {0x00F1, 0x00F1, "n"},
    {0x00F2, 0x00F6, "o"},        {0x00F8, 0x00F8, "o"},        {0x00F9, 0x00FC, "u"},
    {0x00FD, 0x00FD, "y"},        {0x00FE, 0x00FE, "t"},        {0x00FF, 0x00FF, "y"},
    {0x203E, 0x203E, "~"},        {0x3094, 0x3094, "\x83\x94"},
};
// clang-format on

const char* BestFitBytes(char32_t c) {
    for (const BestFit& fit : kBestFit)
        if (fit.first <= c && c <= fit.last) return fit.bytes;
    return nullptr;
}

// Every character of the code page decoded once, so that a text of any
// length costs one look-up a character. 0 marks bytes that do not decode.
// What the converter gives for one character: at most two UTF-16 units.
using Units = std::array<char16_t, 2>;
struct DecodeTable {
    std::vector<Units> pair = std::vector<Units>(0x10000, Units{});
    std::array<Units, 0x80> single{};
};

Units DecodeOne(QStringDecoder& decode, const char* bytes, qsizetype len) {
    const QString one = decode(QByteArrayView(bytes, len));
    const bool bad = decode.hasError() || one.isEmpty() || one.size() > 2 || one.contains(QChar(0x1A)) ||
                     one.contains(QChar(QChar::ReplacementCharacter));
    // The error flag stays set: a fresh converter for the next character.
    if (decode.hasError()) decode = QStringDecoder(kCodePage, QStringConverter::Flag::Stateless);
    if (bad) return {};
    return {one[0].unicode(), one.size() > 1 ? one[1].unicode() : u'\0'};
}

const DecodeTable& Decoded() {
    static const DecodeTable table = [] {
        DecodeTable t;
        QStringDecoder decode(kCodePage, QStringConverter::Flag::Stateless);
        for (int b = 0x80; b <= 0xFF; ++b) {
            const char one = char(b);
            t.single[std::size_t(b - 0x80)] = DecodeOne(decode, &one, 1);
        }
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (lead > 0x9F && lead < 0xE0) continue;
            for (int trail = 0; trail <= 0xFF; ++trail) {
                const char two[2] = {char(lead), char(trail)};
                t.pair[std::size_t(lead) << 8 | std::size_t(trail)] = DecodeOne(decode, two, 2);
            }
        }
        return t;
    }();
    return table;
}

}  // namespace

QString AnsiToQString(const std::string& bytes) {
    // Character by character, from the table: the converter run over the
    // whole text would turn a bad byte into SUB and drop a lead byte at the
    // end, where the screen should show U+FFFD.
    const DecodeTable& table = Decoded();
    QString out;
    out.reserve(qsizetype(bytes.size()));
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out += QChar(char16_t(b));
            ++i;
            continue;
        }
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        Units c{};
        if (!lead)
            c = table.single[b - 0x80];
        else if (i + 2 <= n)
            c = table.pair[std::size_t(b) << 8 | static_cast<unsigned char>(bytes[i + 1])];
        if (c[0] == 0) {
            // Only the bad byte is lost to the screen; what follows it is read anew.
            out += QChar(QChar::ReplacementCharacter);
            ++i;
        } else {
            out += QChar(c[0]);
            if (c[1] != 0) out += QChar(c[1]);
            i += lead ? 2 : 1;
        }
    }
    return out;
}

namespace {

// A kana typed as base and voicing mark is one character of the code page,
// so marks are composed with what they follow. Nothing else is normalised:
// the old forms of kanji (U+F900 …) have codes of their own, which a
// normalisation would trade for the standard forms.
QString ComposeMarks(const QString& text) {
    const QList<uint> points = text.toUcs4();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < points.size();) {
        qsizetype end = i + 1;
        while (end < points.size() && QChar::isMark(char32_t(points[end]))) ++end;
        const QString cluster = QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData() + i), end - i);
        out += end - i > 1 ? cluster.normalized(QString::NormalizationForm_C) : cluster;
        i = end;
    }
    return out;
}

}  // namespace

std::string QStringToAnsi(const QString& text) {
    std::string out;
    out.reserve(std::size_t(text.size()));
    // One code point at a time, so that a character the encoder refuses
    // costs only itself.
    const QList<uint> points = ComposeMarks(text).toUcs4();
    for (uint point : points) {
        const char32_t c = LookAlike(char32_t(point));
        if (c < 0x80) {
            out.push_back(char(c));
            continue;
        }
        if (const char* fit = BestFitBytes(c)) {
            out.append(fit);
            continue;
        }
        QStringEncoder encode(kCodePage);
        const QString one = QString::fromUcs4(&c, 1);
        const QByteArray bytes = encode(one);
        if (!encode.isValid() || encode.hasError() || bytes.isEmpty() || (c >= 0xD800 && c <= 0xDFFF))
            out.push_back('?');
        else
            out.append(bytes.constData(), std::size_t(bytes.size()));
    }
    return out;
}

std::string LineToAnsi(const QString& text) {
    QString line = text;
    for (QChar& ch : line)
        if (ch == u'\r' || ch == u'\n' || ch == QChar(0)) ch = u' ';
    return QStringToAnsi(line);
}

}  // namespace platform
