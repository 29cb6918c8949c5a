#pragma once
#include <QWidget>

#include "platform/ui/Colors.h"

namespace platform {

enum class TBevelCut { bvNone, bvLowered, bvRaised };

// A panel: a flat area with bevels, a colour and a centred caption.
class TPanel : public QWidget {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    void SetBevels(TBevelCut outer, TBevelCut inner);
    // Where a keyboard focus frame is drawn over the panel's face, in its
    // own coordinates; an empty rectangle draws none.
    QRect FocusFrame() const { return focusFrame_; }
    void SetFocusFrame(const QRect& frame);
    // The caption squeezed across to this percent of its width (100: as
    // the font draws it), centred as before.
    int Condense() const { return condense_; }
    void SetCondense(int percent);

Q_SIGNALS:
    void Click();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QString caption_;
    TColor color_ = clBtnFace;
    TBevelCut outer_ = TBevelCut::bvRaised;
    TBevelCut inner_ = TBevelCut::bvNone;
    bool pressed_ = false;
    QRect focusFrame_;
    int condense_ = 100;
};

// An etched line along the top of its rectangle.
class TBevel : public QWidget {
    Q_OBJECT
public:
    explicit TBevel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};

}  // namespace platform
