#pragma once
// Not Qt's drawText: its 16 px lines are 18 px apart, not 17, and "000" is 1-2 px wider at 16 and 27 px, resizing the
// counters.
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>

class QPainter;

namespace platform {

// The text-drawing flags our labels use, with their desktop values.
constexpr unsigned DT_LEFT = 0x0;
constexpr unsigned DT_CENTER = 0x1;
constexpr unsigned DT_RIGHT = 0x2;
constexpr unsigned DT_WORDBREAK = 0x10;
constexpr unsigned DT_EXPANDTABS = 0x40;
constexpr unsigned DT_CALCRECT = 0x400;
constexpr unsigned DT_NOPREFIX = 0x800;

// The text an accelerator-marked string shows: "&&" is one "&", "&x" is x
// (underlined: its index in the result goes to underlined), a final lone
// "&" is nothing.
QString StripAccelerator(const QString& text, QList<int>* underlined = nullptr);

// Where DT_WORDBREAK may end a line in text: after blanks and between
// double-byte characters; the text's end is the last entry.
QList<qsizetype> WordBreaks(const QString& text);

// Lays out text in a rectangle: line breaks, word breaks with DT_WORDBREAK,
// tab stops every eight average character widths with DT_EXPANDTABS, each
// line left, centred or right, the first at the top. Without DT_NOPREFIX
// "&x" underlines x and "&&" draws "&". Draws clipped to rect with the
// painter's pen; with DT_CALCRECT draws nothing and widens or narrows rect
// to the text instead (right = left + widest line, bottom = top + height).
// Returns the height of the laid-out text. painter may be null when only
// measuring.
int DrawText(QPainter* painter, const QFont& font, const QString& text, QRect& rect, unsigned flags);

// DrawText with the text squeezed across to `percent` of its width (100
// and above: as the font draws it), the squeezed block placed in rect as
// the flags align it. Squeezing through the painter rather than the font's
// stretch keeps one font and its glyphs for every width. Not with
// DT_WORDBREAK: a label that wraps fits its text by its lines.
int DrawTextCondensed(QPainter* painter, const QFont& font, const QString& text, QRect& rect, unsigned flags,
                      int percent);

// Where a block `width` wide, squeezed to `percent`, starts in a place
// `left` .. `left + room`: centred, or at the right with `right`.
int CondensedLeft(int left, int room, int width, int percent, bool centred, bool right);

// Sets `painter` (clipped to `place`, translated and scaled) to draw a
// block `width` wide squeezed to `percent` where the alignment puts it in
// `place`; returns the unsqueezed rectangle to lay the block out in with
// that same alignment. Save the painter first and restore it after.
QRect SqueezeInto(QPainter& painter, const QRect& place, int width, int percent, bool centred, bool right);

}  // namespace platform
