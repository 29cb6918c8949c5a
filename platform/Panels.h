#pragma once
#include <QWidget>

#include "platform/Colors.h"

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
