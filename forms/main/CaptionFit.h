#pragma once
#include <QRect>
#include <QStringList>

class TExLabel;
namespace platform {
class TPanel;
}

// The layout's places were drawn for a face whose digits are narrower than
// those of the faces installed here. Where a face draws a caption wider
// than its control, the control squeezes it across (its Condense) just
// enough for every caption's ink, a label's back copy included, to stay
// inside the control; the font and its character height stay. Measured
// once, when the window is built, by painting the captions as the control
// paints them where their glyph boxes come near an edge. The squeeze is
// the painter's, so trying widths loads no other font.
namespace captionfit {

// The percent `label`, in its present font, size and settings, squeezes
// `captions` to: 100 where they fit.
int FitLabel(const TExLabel& label, const QStringList& captions);
// The same for a tile panel's captions.
int FitTile(const platform::TPanel& tile, const QStringList& captions);

// "00…0" to "99…9": the extremes of every number of `digits` digits where
// all digits advance alike, as they do in the faces at hand.
QStringList Runs(int digits);

// What the control's paint inks for `caption` squeezed to `condense`
// percent, in the control's coordinates, not cut at its edges: face and
// back copy, smoothed edges included. Empty when nothing is inked.
QRect LabelInk(const TExLabel& label, int condense, const QString& caption);
QRect TileInk(const platform::TPanel& tile, int condense, const QString& caption);

}  // namespace captionfit
