#include "platform/Ansi.h"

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
// as a look-alike rather than "?".
struct BestFit {
    char32_t from;
    const char* bytes;
};
constexpr BestFit kBestFit[] = {
    {0x00A5, "\x5c"},      // yen sign -> backslash, which Japanese fonts draw as a yen
    {0x00A6, "\x7c"},      // broken bar -> vertical line
    {0x00AB, "\x81\xe1"},  // left guillemet -> much-less-than
    {0x00AD, "\x2d"},      // soft hyphen -> hyphen-minus
    {0x00AF, "\x81\x50"},  // macron -> fullwidth macron
    {0x00B5, "\x83\xca"},  // micro sign -> Greek mu
    {0x00B7, "\x81\x45"},  // middle dot -> katakana middle dot
    {0x00BB, "\x81\xe2"},  // right guillemet -> much-greater-than
    {0x203E, "\x7e"},      // overline -> tilde, drawn as an overline
};

const char* BestFitBytes(char32_t c) {
    for (const BestFit& fit : kBestFit)
        if (fit.from == c) return fit.bytes;
    return nullptr;
}

}  // namespace

QString AnsiToQString(const std::string& bytes) {
    // One character at a time: the converter turns a bad byte into SUB and
    // drops a lead byte at the end, where the screen should show U+FFFD.
    QString out;
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out += QChar(b);
            ++i;
            continue;
        }
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        const std::size_t len = lead ? 2 : 1;
        QString one;
        if (i + len <= n) {
            QStringDecoder decode(kCodePage, QStringConverter::Flag::Stateless);
            one = decode(QByteArrayView(bytes.data() + i, qsizetype(len)));
            if (decode.hasError() || one.contains(QChar(0x1A))) one.clear();
        }
        if (one.isEmpty()) {
            // Only the bad byte is lost to the screen; what follows it is read anew.
            out += QChar(QChar::ReplacementCharacter);
            ++i;
        } else {
            out += one;
            i += len;
        }
    }
    return out;
}

std::string QStringToAnsi(const QString& text) {
    std::string out;
    out.reserve(std::size_t(text.size()));
    // Composed first: a kana typed as base and voicing mark is one character
    // of the code page. Then one code point at a time, so that a character
    // the encoder refuses costs only itself.
    const QList<uint> points = text.normalized(QString::NormalizationForm_C).toUcs4();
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
