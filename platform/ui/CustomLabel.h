#pragma once
#include <cstdint>

#include <QString>
#include <QWidget>

#include "platform/ui/Colors.h"

namespace platform {

enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };

// A label without a window system handle of its own look: caption, font and
// font colour, background colour, alignment, word wrap, accelerator
// characters, transparency and auto-size. Derived labels replace Paint().
class TCustomLabel : public QWidget {
    Q_OBJECT
public:
    explicit TCustomLabel(QWidget* owner = nullptr);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    QFont Font() const { return font(); }
    void SetFont(const QFont& font);
    TColor FontColor() const { return fontColor_; }
    void SetFontColor(TColor color);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool on);
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool on);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool on);
    // The label's own setting: a disabled parent does not change it.
    bool Enabled() const { return !testAttribute(Qt::WA_ForceDisabled); }
    void SetEnabled(bool on) { setEnabled(on); }
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);

    // Fits the label to its text, as after loading a layout.
    void AdjustBounds();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // The text drawn: the caption, or a space where it would draw nothing.
    QString LabelText() const;
    // Layout flags: tabs, alignment, word break, accelerator processing.
    unsigned DrawFlags() const;

    // A repaint of the label's rectangle.
    void Repaint();
    // The parent's background first, then the label; only while opaque.
    void EraseRepaint();

    // Paints on a painter whose origin is the label's top-left corner.
    virtual void Paint(QPainter& canvas);

    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* event) override;

private:
    QSize MeasuredSize() const;

    QString caption_;
    TColor fontColor_ = clWindowText;
    TColor color_ = clBtnFace;
    TAlignment alignment_ = taLeftJustify;
    bool wordWrap_ = false;
    bool showAccelChar_ = true;
    bool transparent_ = false;
    bool autoSize_ = true;
};

}  // namespace platform
