#include "forms/AppIcon.h"

#include <algorithm>

#include <QApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "assets/Zelumo.xpm"

QPixmap ProgramPixmap() { return QPixmap(Zelumo_xpm); }

// Lives in a static library: the linker would drop the resource's
// initialiser unless something calls it.
static void InitIconResource() { Q_INIT_RESOURCE(AppIcon); }

namespace {

// Told the format, and told not to look further, Qt reads a PNG itself;
// otherwise it first loads every image plugin to ask whether one knows the
// file better, and the first window waits for that.
QImage ReadPng(const QString& path) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// An X11 window hands its manager every size its icon lists, at start-up.
// 256 px would add a quarter of a megabyte to each window; it is drawn only
// when asked for, as by a 128 px icon at twice the density.
constexpr int kLargestListed = 128;

// Each drawing is decoded the first time it is asked for. Qt's own engine for
// added files loads lazily too from Qt 6.8, but stamps a picture with the
// pixel ratio of the request that loaded it, and from then on answers every
// request at that ratio with that one picture: at twice the density a window
// got eight 32 px icons.
class ProgramIconEngine final : public QIconEngine {
public:
    QIconEngine* clone() const override { return new ProgramIconEngine(*this); }
    QString key() const override { return QStringLiteral("ZelumoProgramIcon"); }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (int size : kProgramIconSizes)
            if (size <= kLargestListed) sizes.append(QSize(size, size));
        return sizes;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min({size.width(), size.height(), kProgramIconSizes.back()});
        return side > 0 ? QSize(side, side) : QSize();
    }

    // In device pixels: at a higher ratio QIcon asks for the size times the
    // ratio and marks the ratio itself, on Qt 6.4 and 6.8 alike. The smallest
    // drawing with enough pixels, scaled down where none fits exactly.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        if (side <= 0) return QPixmap();
        std::size_t i = 0;
        while (i + 1 < kProgramIconSizes.size() && kProgramIconSizes[i] < side) ++i;
        QPixmap picture = Drawing(i);
        if (picture.width() > side)
            picture = picture.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (mode != QIcon::Normal && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QStyleOption option;
            const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, picture, &option);
            if (!generated.isNull()) picture = generated;
        }
        return picture;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const QPaintDevice* device = painter->device();
        const qreal ratio = device ? device->devicePixelRatio() : qreal(1);
        QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        picture.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, picture);
    }

private:
    // The drawings at whole multiples of 32 px are the 32 px picture with
    // each pixel blown up: made from it instead of decoded, which spares
    // most of the decoding a window's icon costs at start-up (the 128 px
    // drawing alone has two thirds of the pixels of all it lists).
    QPixmap Drawing(std::size_t i) {
        if (drawings_[i].isNull()) {
            const int side = kProgramIconSizes[i];
            if (side > kBaseSide && side % kBaseSide == 0)
                drawings_[i] =
                    QPixmap::fromImage(Drawing(IndexOf(kBaseSide))
                                           .toImage()
                                           .scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation));
            else
                drawings_[i] = QPixmap::fromImage(ReadPng(QStringLiteral(":/icons/zelumo-%1.png").arg(side)));
        }
        return drawings_[i];
    }

    static constexpr int kBaseSide = 32;

    static std::size_t IndexOf(int side) {
        return std::find(kProgramIconSizes.begin(), kProgramIconSizes.end(), side) - kProgramIconSizes.begin();
    }

    std::array<QPixmap, std::tuple_size_v<decltype(kProgramIconSizes)>> drawings_;
};

}  // namespace

QIcon ProgramIconSet() {
    InitIconResource();
    return QIcon(new ProgramIconEngine);
}
