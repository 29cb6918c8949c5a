#pragma once
#include <QStringList>

class TExLabel;
namespace platform {
class TPanel;
}

// The layout's places were drawn for a face whose digits are narrower than
// those of the faces installed here. Where a face draws a caption wider
// than its control, the control squeezes it across (its Condense) just
// enough for every caption's ink, a label's back copy included, to stay
// inside the control; the font and its character height stay. Worked out
// once, when the window is built, from the font's layout and its glyphs'
// outlines, placed as the raster engine places them: nothing is painted,
// and trying widths loads no other font.
namespace captionfit {

// The percent `label`, in its present font, size and settings, squeezes
// `captions` to: 100 where they fit.
int FitLabel(const TExLabel& label, const QStringList& captions);
// The same for a tile panel's captions.
int FitTile(const platform::TPanel& tile, const QStringList& captions);

// "00…0" to "99…9": the extremes of every number of `digits` digits where
// all digits advance alike, as they do in the faces at hand.
QStringList Runs(int digits);

}  // namespace captionfit
