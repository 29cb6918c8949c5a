#pragma once
#include <cstdint>

#include "platform/ui/CustomLabel.h"

enum TStyle3D : std::uint8_t { bsLowered = 0, bsRaised = 1 };
enum TLabelType : std::uint8_t { lbRectangle = 0, lbCircle = 1, lbRoundRect = 2 };

// A label that draws its text in relief: a back copy in BackFont shifted by
// FontDepth, the face on top, over a rectangle, ellipse or rounded
// rectangle of its own.
class TExLabel : public platform::TCustomLabel {
    Q_OBJECT
public:
    explicit TExLabel(QWidget* owner = nullptr);

    platform::TColor BackFont() const { return FBackFont; }
    void SetBackFont(platform::TColor value);
    TStyle3D Style3D() const { return FStyle3D; }
    void SetStyle3D(TStyle3D value);
    bool Font3D() const { return FFont3D; }
    void SetFont3D(bool value);
    TLabelType LabelType() const { return FLabelType; }
    void SetLabelType(TLabelType value);
    std::uint8_t FontDepth() const { return FFontDepth; }
    void SetFontDepth(std::uint8_t value);
    std::uint8_t EdgeDepth() const { return FEdgeDepth; }
    void SetEdgeDepth(std::uint8_t value);
    platform::TColor OutLineColor() const { return FOutLineColor; }
    void SetOutLineColor(platform::TColor value);
    bool DrawOutLine() const { return FDrawOutLine; }
    void SetDrawOutLine(bool value);
    // The text, back copy included, squeezed across to this percent of its
    // width (100: as the font draws it), for a caption that must keep a
    // place narrower than its font draws it; not for a label that wraps.
    int Condense() const { return FCondense; }
    void SetCondense(int percent);

protected:
    void Paint(QPainter& canvas) override;

private:
    platform::TColor FBackFont = platform::clYellow;
    TStyle3D FStyle3D = bsLowered;
    bool FFont3D = false;
    TLabelType FLabelType = lbRectangle;
    std::uint8_t FFontDepth = 1;
    std::uint8_t FEdgeDepth = 10;
    platform::TColor FOutLineColor = platform::clBlack;
    bool FDrawOutLine = false;
    int FCondense = 100;
};
