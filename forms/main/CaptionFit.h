#pragma once
#include <QFont>
#include <QRect>
#include <QStringList>

class TExLabel;
namespace platform {
class TPanel;
}

// The layout's places were drawn for a face whose digits are narrower than
// those of the faces installed here. Where a face draws a caption wider
// than its control, the font is condensed horizontally (QFont::setStretch)
// just enough for every caption's ink, a label's back copy included, to
// stay inside the control; the character height stays. Measured once, when
// the window is built, by painting the captions as the control paints them.
namespace captionfit {

// The font for `label` in its present size and settings, condensed as far
// as `captions` need; the label's own font where they fit.
QFont FitLabel(const TExLabel& label, const QStringList& captions);
// The same for a tile panel's captions.
QFont FitTile(const platform::TPanel& tile, const QStringList& captions);

// "00…0" to "99…9": the extremes of every number of `digits` digits where
// all digits advance alike, as they do in the faces at hand.
QStringList Runs(int digits);

// What the control's paint inks for `caption` in `font`, in the control's
// coordinates, not cut at its edges: face and back copy, smoothed edges
// included. Empty when nothing is inked.
QRect LabelInk(const TExLabel& label, const QFont& font, const QString& caption);
QRect TileInk(const platform::TPanel& tile, const QFont& font, const QString& caption);

}  // namespace captionfit
