#include <gtest/gtest.h>

#include <QEvent>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <functional>

#include "controls/Exlabl3D.h"
#include "platform/ui/Fonts.h"
#include "support/Barriers.h"

using namespace platform;

namespace {

const QRgb kParent = qRgb(255, 0, 255);
const QRgb kFill = qRgb(200, 220, 240);
const QRgb kFace = qRgb(0, 0, 255);
const QRgb kBack = qRgb(0, 255, 0);

TColor ToColor(QRgb c) { return RGBColor(qRed(c), qGreen(c), qBlue(c)); }

// Aliased glyphs, so that pixels are either ink or not.
QFont CrispFont(int pixelHeight = 27) {
    QFont f = LayoutFont(kPGothic, pixelHeight, true);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

using testsupport::PaintCounter;

// Makes a change while the parent paints, and counts the repaints the
// parent is asked for meanwhile, which Qt queues for after the paint.
class ParentRequests : public QObject {
public:
    ParentRequests(QWidget* parent, std::function<void()> change) : change_(std::move(change)) {
        parent->installEventFilter(this);
    }
    bool Changed() const { return changed_; }
    int Asked() const { return asked_; }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !changed_) {
            changed_ = true;
            change_();
        } else if (event->type() == QEvent::UpdateLater) {
            ++asked_;
        }
        return false;
    }

private:
    std::function<void()> change_;
    bool changed_ = false;
    int asked_ = 0;
};

// A parent of a known colour with one label on it.
struct Stage {
    QWidget parent;
    TExLabel* label;
    QWidget* sibling = nullptr;

    Stage() {
        parent.resize(240, 120);
        QPalette pal = parent.palette();
        pal.setColor(QPalette::Window, QColor(kParent));
        parent.setPalette(pal);
        parent.setAutoFillBackground(true);
        label = new TExLabel(&parent);
        label->SetColor(ToColor(kFill));
        label->SetFontColor(ToColor(kFace));
        label->SetFont(CrispFont());
    }

    // A fixed-size label, larger than its text.
    void Fixed(const QString& caption, QRect place = {20, 20, 130, 60}) {
        label->SetAutoSize(false);
        label->setGeometry(place);
        label->SetCaption(caption);
    }

    // On screen, with the first paints done.
    void Show() {
        // Paints nothing: it only shows when the parent has painted again.
        sibling = new QWidget(&parent);
        sibling->setGeometry(parent.width() - 2, parent.height() - 2, 2, 2);
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
        ASSERT_TRUE(Settled());
    }
    // Every repaint asked for so far is done, and every request posted.
    bool Settled() { return testsupport::RepaintedWith(sibling) && testsupport::PostedEventsDelivered(); }

    QImage Parent() {
        QImage img(parent.size(), QImage::Format_RGB32);
        img.fill(Qt::black);
        parent.render(&img);
        return img;
    }
    QImage Shot() { return Parent().copy(label->geometry()); }
};

// Where the flat look puts ink: the face alone.
// The image mirrored across the given axes: Qt 6.9 calls it flipped() and
// deprecates mirrored(), which is all Qt 6.8 and older have.
QImage Flipped(const QImage& image, Qt::Orientations orientations) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 9, 0)
    return image.flipped(orientations);
#else
    return image.mirrored(orientations.testFlag(Qt::Horizontal), orientations.testFlag(Qt::Vertical));
#endif
}

QImage FlatShot(Stage& s) {
    const bool font3d = s.label->Font3D();
    const bool enabled = s.label->isEnabled();
    s.label->SetFont3D(false);
    s.label->setEnabled(true);
    QImage img = s.Shot();
    s.label->SetFont3D(font3d);
    s.label->setEnabled(enabled);
    return img;
}

bool Ink(const QImage& flat, int x, int y) {
    return x >= 0 && y >= 0 && x < flat.width() && y < flat.height() && flat.pixel(x, y) == kFace;
}

// A copy of the flat ink at the given shift in one colour, then the face
// in another on top, over the fill.
QImage Compose(const QImage& flat, int shift, QRgb back, QRgb face, QRgb fill) {
    QImage out(flat.size(), QImage::Format_RGB32);
    for (int y = 0; y < flat.height(); ++y)
        for (int x = 0; x < flat.width(); ++x)
            out.setPixel(x, y, Ink(flat, x, y) ? face : Ink(flat, x - shift, y - shift) ? back : fill);
    return out;
}

int CountInk(const QImage& img, QRgb colour) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == colour;
    return n;
}

}  // namespace

TEST(ExLabel, InitialValues) {
    TExLabel label;
    EXPECT_EQ(label.BackFont(), clYellow);
    EXPECT_EQ(label.Style3D(), bsLowered);
    EXPECT_FALSE(label.Font3D());
    EXPECT_EQ(label.LabelType(), lbRectangle);
    EXPECT_EQ(label.FontDepth(), 1);
    EXPECT_EQ(label.EdgeDepth(), 10);
    EXPECT_EQ(label.OutLineColor(), clBlack);
    EXPECT_FALSE(label.DrawOutLine());
    EXPECT_EQ(label.Alignment(), taLeftJustify);
    EXPECT_TRUE(label.AutoSize());
    EXPECT_TRUE(label.ShowAccelChar());
    EXPECT_FALSE(label.Transparent());
    EXPECT_FALSE(label.WordWrap());
    EXPECT_TRUE(label.Caption().isEmpty());
    EXPECT_EQ(label.size(), QSize(65, 17));
}

TEST(ExLabel, BackCopyStandsAtItsShift) {
    struct Case {
        TStyle3D style;
        int depth;
        int shift;
    } cases[] = {{bsLowered, 2, 2}, {bsLowered, 5, 5}, {bsRaised, 2, -2}, {bsRaised, 4, -4}};
    for (const Case& c : cases) {
        Stage s;
        s.label->SetAlignment(taCenter);
        s.Fixed(QStringLiteral("Time"));
        const QImage flat = FlatShot(s);
        ASSERT_GT(CountInk(flat, kFace), 50);
        s.label->SetFont3D(true);
        s.label->SetBackFont(ToColor(kBack));
        s.label->SetStyle3D(c.style);
        s.label->SetFontDepth(std::uint8_t(c.depth));
        EXPECT_EQ(s.Shot(), Compose(flat, c.shift, kBack, kFace, kFill))
            << "depth " << c.depth << " style " << int(c.style);
    }
}

// Squeezed, the text narrows about its centre; the back copy keeps its
// shift in whole pixels, so the relief looks as it does unsqueezed.
TEST(ExLabel, SqueezedTextKeepsItsCentreAndItsRelief) {
    const auto inkColumns = [](const QImage& img) {
        int left = img.width(), right = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) == kFace) left = std::min(left, x), right = std::max(right, x);
        return std::pair{left, right};
    };
    Stage s;
    s.label->SetAlignment(taCenter);
    s.Fixed(QStringLiteral("000"), {20, 20, 60, 40});
    const QImage whole = FlatShot(s);
    const auto [left, right] = inkColumns(whole);
    ASSERT_GT(right - left, 30);
    for (int percent : {90, 75, 60}) {
        SCOPED_TRACE(percent);
        s.label->SetCondense(percent);
        EXPECT_EQ(s.label->Condense(), percent);
        const QImage flat = FlatShot(s);
        const auto [l, r] = inkColumns(flat);
        EXPECT_NEAR(r - l + 1, (right - left + 1) * percent / 100.0, 2.0);
        EXPECT_NEAR(l + r, left + right, 2);
        s.label->SetFont3D(true);
        s.label->SetBackFont(ToColor(kBack));
        s.label->SetFontDepth(2);
        EXPECT_EQ(s.Shot(), Compose(flat, 2, kBack, kFace, kFill));
        s.label->SetFont3D(false);
    }
    // Never wider than the font draws it.
    s.label->SetCondense(150);
    EXPECT_EQ(s.label->Condense(), 100);
    EXPECT_EQ(FlatShot(s), whole);
}

TEST(ExLabel, DisabledLookIgnoresReliefSettings) {
    Stage s;
    s.Fixed(QStringLiteral("Rest"));
    const QImage flat = FlatShot(s);
    const QImage expected = Compose(flat, 1, qRgb(255, 255, 255), qRgb(128, 128, 128), kFill);
    s.label->setEnabled(false);
    EXPECT_EQ(s.Shot(), expected);
    s.label->SetFont3D(true);
    s.label->SetBackFont(clRed);
    s.label->SetStyle3D(bsRaised);
    s.label->SetFontDepth(6);
    EXPECT_EQ(s.Shot(), expected);
}

TEST(ExLabel, DepthZeroLooksFlat) {
    for (TStyle3D style : {bsLowered, bsRaised}) {
        Stage s;
        s.label->SetFont(LayoutFont(kPGothic, 27, true));  // antialiased, as on screen
        s.Fixed(QStringLiteral("000"));
        const QImage flat = s.Shot();
        s.label->SetFont3D(true);
        s.label->SetBackFont(clBlack);
        s.label->SetStyle3D(style);
        s.label->SetFontDepth(0);
        EXPECT_EQ(s.Shot(), flat);
    }
}

TEST(ExLabel, TransparentLeavesParentAroundText) {
    Stage s;
    s.Fixed(QStringLiteral("Rest"));
    const QImage flat = FlatShot(s);
    s.label->SetDrawOutLine(true);
    s.label->SetOutLineColor(clBlack);
    s.label->SetTransparent(true);
    s.label->SetLabelType(lbRoundRect);
    EXPECT_EQ(s.Shot(), Compose(flat, 0, kParent, kFace, kParent));
}

TEST(ExLabel, ShapesAndOutline) {
    // clang-format off
    struct Case {
        TLabelType type;
        bool outline;
        QRgb corner;  // pixel (0, 0)
        QRgb edge;    // middle of the top edge
    } cases[] = {
        {lbRectangle, false, kFill, kFill},
        {lbRectangle, true, qRgb(0, 0, 0), qRgb(0, 0, 0)},
        {lbCircle, false, kParent, kFill},
        {lbCircle, true, kParent, qRgb(0, 0, 0)},
        {lbRoundRect, true, kParent, qRgb(0, 0, 0)},
    };
    // clang-format on
    for (const Case& c : cases) {
        Stage s;
        s.Fixed(QString(), {20, 20, 80, 40});
        s.label->SetLabelType(c.type);
        s.label->SetOutLineColor(clBlack);
        s.label->SetDrawOutLine(c.outline);
        const QImage img = s.Shot();
        const int w = img.width(), h = img.height();
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " outline " << c.outline);
        for (QPoint p : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
            EXPECT_EQ(img.pixel(p), c.corner) << p.x() << "," << p.y();
        EXPECT_EQ(img.pixel(w / 2, 0), c.edge);
        EXPECT_EQ(img.pixel(w / 2, h - 1), c.edge);
        EXPECT_EQ(img.pixel(w / 2, h / 2), kFill);                 // empty caption: no text
        EXPECT_EQ(s.Parent().pixel(20 + w, 20 + h / 2), kParent);  // nothing past the label
    }
}

TEST(ExLabel, SwitchingToEllipseGivesCornersBackToParent) {
    Stage s;
    s.Fixed(QString(), {20, 20, 80, 40});
    s.parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.parent));
    EXPECT_EQ(s.parent.grab().toImage().pixel(20, 20), kFill);
    s.label->SetLabelType(lbCircle);
    QTest::qWait(20);
    const QImage img = s.parent.grab().toImage();
    EXPECT_EQ(img.pixel(20, 20), kParent);
    EXPECT_EQ(img.pixel(60, 40), kFill);
}

TEST(ExLabel, AutoSizedLabelCutsOffTheBackCopy) {
    // The instance settings of the counters, with a caption whose ink
    // reaches the right edge and the bottom of its line.
    const QString caption = QStringLiteral("W|");
    Stage big;
    big.label->SetFont3D(true);
    big.label->SetBackFont(ToColor(kBack));
    big.label->SetFontDepth(2);
    Stage small;
    small.label->SetFont3D(true);
    small.label->SetBackFont(ToColor(kBack));
    small.label->SetFontDepth(2);
    small.label->setGeometry(20, 20, 10, 10);
    small.label->SetCaption(caption);
    const QSize text = small.label->size();
    EXPECT_EQ(small.label->pos(), QPoint(20, 20));

    // The same text with room to spare: its back copy is drawn whole.
    big.Fixed(caption, {20, 20, text.width() + 4, text.height() + 4});
    const QImage whole = big.Shot();  // face at (0, 2): centring adds 2 rows
    const QImage cut = small.Shot();
    ASSERT_EQ(cut.size(), text);
    EXPECT_EQ(cut, whole.copy(0, 2, text.width(), text.height()));
    EXPECT_GT(CountInk(whole.copy(text.width(), 2, 2, text.height()), kBack), 0) << "caption reaches no cut column";
    EXPECT_GT(CountInk(whole.copy(0, 2 + text.height(), text.width(), 2), kBack), 0) << "caption reaches no cut row";
    // And nothing of it lands on the parent.
    const QImage parent = small.Parent();
    for (int y = 20; y < 20 + text.height() + 2; ++y)
        for (int x = 20 + text.width(); x < 20 + text.width() + 2; ++x) ASSERT_EQ(parent.pixel(x, y), kParent);
    for (int x = 20; x < 20 + text.width() + 2; ++x)
        for (int y = 20 + text.height(); y < 20 + text.height() + 2; ++y) ASSERT_EQ(parent.pixel(x, y), kParent);
}

TEST(ExLabel, AutoSize) {
    Stage s;
    const QFontMetrics fm(s.label->Font());
    s.label->setGeometry(50, 30, 10, 10);
    s.label->SetCaption(QStringLiteral("000"));
    EXPECT_EQ(s.label->geometry(), QRect(50, 30, fm.horizontalAdvance(QStringLiteral("000")), fm.height()));
    s.label->SetFontDepth(7);  // the shift does not count
    s.label->SetFont3D(true);
    EXPECT_EQ(s.label->width(), fm.horizontalAdvance(QStringLiteral("000")));
    s.label->SetCaption(QStringLiteral("0\n00000"));
    EXPECT_EQ(s.label->geometry(), QRect(50, 30, fm.horizontalAdvance(QStringLiteral("00000")), 2 * fm.height()));
    EXPECT_EQ(s.label->sizeHint(), s.label->size());

    // Right-aligned text keeps its right edge.
    s.label->SetAlignment(taRightJustify);
    const int right = s.label->x() + s.label->width();
    s.label->SetCaption(QStringLiteral("0"));
    EXPECT_EQ(s.label->x() + s.label->width(), right);
    EXPECT_EQ(s.label->width(), fm.horizontalAdvance(QStringLiteral("0")));

    // "&&" measures as one "&"; an empty caption as one space.
    s.label->SetAlignment(taLeftJustify);
    s.label->SetCaption(QStringLiteral("a&&b"));
    EXPECT_EQ(s.label->width(), fm.horizontalAdvance(QStringLiteral("a&b")));
    s.label->SetCaption(QString());
    EXPECT_EQ(s.label->size(), QSize(fm.horizontalAdvance(u' '), fm.height()));

    // Off: the size stays.
    s.label->SetAutoSize(false);
    s.label->resize(100, 40);
    s.label->SetCaption(QStringLiteral("00000000"));
    EXPECT_EQ(s.label->size(), QSize(100, 40));
    s.label->SetAutoSize(true);
    EXPECT_EQ(s.label->width(), fm.horizontalAdvance(QStringLiteral("00000000")));
}

TEST(ExLabel, WordWrapBreaksWithinTheLabelsWidth) {
    Stage s;
    const QFontMetrics fm(s.label->Font());
    s.label->setGeometry(0, 0, 10, 10);
    s.label->SetCaption(QStringLiteral("ab cd"));
    const int one = s.label->width();
    s.label->SetAutoSize(false);
    s.label->resize(fm.horizontalAdvance(QStringLiteral("ab c")), 10);
    s.label->SetWordWrap(true);
    s.label->SetAutoSize(true);
    EXPECT_EQ(s.label->height(), 2 * fm.height());
    EXPECT_LT(s.label->width(), one);
}

TEST(ExLabel, LoneAmpersand) {
    Stage s;
    s.Fixed(QStringLiteral("&"));
    // Flat: "& " with the space underlined, so there is ink.
    EXPECT_GT(CountInk(s.Shot(), kFace), 0);
    // Relief: "&" alone, a prefix with nothing to underline.
    s.label->SetFont3D(true);
    s.label->SetBackFont(ToColor(kBack));
    const QImage img = s.Shot();
    EXPECT_EQ(CountInk(img, kFill), img.width() * img.height());
    // Without accelerators it is just an ampersand.
    s.label->SetShowAccelChar(false);
    EXPECT_GT(CountInk(s.Shot(), kFace), 0);
}

// A change that shows repaints the label; one to the relief or the label's
// shape first has the parent paint its background over the label's
// rectangle (the erase). Qt paints that background under any repaint of a
// label that is not opaque, so the erase is told by what the parent is
// asked: a change made while the parent paints has Qt queue the parent's
// own repaint requests as UpdateLater events.
TEST(ExLabel, SettersRequestRepaintsByTheTable) {
    // clang-format off
    struct Case {
        const char* name;
        std::function<void(TExLabel&)> before;
        std::function<void(TExLabel&)> change;
        int erases;
        int repaints;
    } cases[] = {
        {"BackFont, flat", {}, [](TExLabel& l) { l.SetBackFont(clRed); }, 0, 1},
        {"BackFont, relief", [](TExLabel& l) { l.SetFont3D(true); }, [](TExLabel& l) { l.SetBackFont(clRed); }, 1, 1},
        {"BackFont, relief, transparent", [](TExLabel& l) { l.SetFont3D(true); l.SetTransparent(true); },
         [](TExLabel& l) { l.SetBackFont(clRed); }, 0, 1},
        {"Style3D", {}, [](TExLabel& l) { l.SetStyle3D(bsRaised); }, 1, 1},
        {"Style3D, transparent", [](TExLabel& l) { l.SetTransparent(true); },
         [](TExLabel& l) { l.SetStyle3D(bsRaised); }, 0, 1},
        {"Font3D", {}, [](TExLabel& l) { l.SetFont3D(true); }, 1, 1},
        {"LabelType", {}, [](TExLabel& l) { l.SetLabelType(lbCircle); }, 1, 1},
        {"LabelType, transparent", [](TExLabel& l) { l.SetTransparent(true); },
         [](TExLabel& l) { l.SetLabelType(lbCircle); }, 0, 1},
        {"FontDepth, flat", {}, [](TExLabel& l) { l.SetFontDepth(3); }, 0, 1},
        {"FontDepth, relief", [](TExLabel& l) { l.SetFont3D(true); }, [](TExLabel& l) { l.SetFontDepth(3); }, 1, 1},
        {"EdgeDepth, rectangle", {}, [](TExLabel& l) { l.SetEdgeDepth(20); }, 0, 1},
        {"EdgeDepth, round", [](TExLabel& l) { l.SetLabelType(lbRoundRect); },
         [](TExLabel& l) { l.SetEdgeDepth(20); }, 1, 1},
        {"DrawOutLine", {}, [](TExLabel& l) { l.SetDrawOutLine(true); }, 0, 1},
        {"OutLineColor, no outline", {}, [](TExLabel& l) { l.SetOutLineColor(clRed); }, 0, 0},
        {"OutLineColor, outline", [](TExLabel& l) { l.SetDrawOutLine(true); },
         [](TExLabel& l) { l.SetOutLineColor(clRed); }, 0, 1},
        // Equal values ask for nothing.
        {"same BackFont", {}, [](TExLabel& l) { l.SetBackFont(clYellow); }, 0, 0},
        {"same Style3D", {}, [](TExLabel& l) { l.SetStyle3D(bsLowered); }, 0, 0},
        {"same Font3D", {}, [](TExLabel& l) { l.SetFont3D(false); }, 0, 0},
        {"same LabelType", {}, [](TExLabel& l) { l.SetLabelType(lbRectangle); }, 0, 0},
        {"same FontDepth", {}, [](TExLabel& l) { l.SetFontDepth(1); }, 0, 0},
        {"same EdgeDepth", {}, [](TExLabel& l) { l.SetEdgeDepth(10); }, 0, 0},
        {"same OutLineColor", [](TExLabel& l) { l.SetDrawOutLine(true); },
         [](TExLabel& l) { l.SetOutLineColor(clBlack); }, 0, 0},
        {"same DrawOutLine", {}, [](TExLabel& l) { l.SetDrawOutLine(false); }, 0, 0},
        {"same Caption", [](TExLabel& l) { l.SetCaption("x"); }, [](TExLabel& l) { l.SetCaption("x"); }, 0, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            Stage s;
            if (c.before) c.before(*s.label);
            s.Show();
            const PaintCounter label(s.label);
            c.change(*s.label);
            ASSERT_TRUE(s.Settled());
            EXPECT_EQ(int(label.Count() > 0), c.repaints);
        }
        {
            Stage s;
            if (c.before) c.before(*s.label);
            s.Show();
            const ParentRequests parent(&s.parent, [&] { c.change(*s.label); });
            s.parent.update();
            ASSERT_TRUE(QTest::qWaitFor([&parent] { return parent.Changed(); })) << "the parent did not paint";
            // What the paint asked for is posted by now, and delivered.
            ASSERT_TRUE(testsupport::PostedEventsDelivered());
            EXPECT_EQ(parent.Asked(), c.erases);
        }
    }
}

TEST(ExLabel, NoPaintWithoutChange) {
    Stage s;
    s.Fixed(QStringLiteral("000"));
    s.Show();
    const PaintCounter painted(s.label);
    s.label->SetCaption(QStringLiteral("000"));
    s.label->SetFontDepth(1);
    s.label->SetOutLineColor(clRed);  // no outline drawn: nothing to show
    ASSERT_TRUE(s.Settled());
    EXPECT_EQ(painted.Count(), 0);
    s.label->SetCaption(QStringLiteral("001"));
    ASSERT_TRUE(s.Settled());
    EXPECT_GT(painted.Count(), 0);
}

// Enabled is the label's own: a disabled parent leaves it and its look alone.
TEST(ExLabel, EnabledIsTheLabelsOwnSetting) {
    Stage s;
    s.Fixed(QStringLiteral("Rest"));
    s.label->SetFont3D(true);
    s.label->SetBackFont(ToColor(kBack));
    const QImage enabledLook = s.Shot();
    s.parent.setEnabled(false);
    EXPECT_TRUE(s.label->Enabled());
    EXPECT_EQ(s.Shot(), enabledLook);
    s.label->SetEnabled(false);
    EXPECT_FALSE(s.label->Enabled());
    EXPECT_NE(s.Shot(), enabledLook);
    s.parent.setEnabled(true);
    EXPECT_FALSE(s.label->Enabled());
    s.label->SetEnabled(true);
    EXPECT_TRUE(s.label->Enabled());
    EXPECT_EQ(s.Shot(), enabledLook);
}

// lbRoundRect: four corners alike; an ellipse larger than the label leaves
// the label's own ellipse, reaching every edge column and row.
TEST(ExLabel, RoundRectCornersMirrorEachOther) {
    // clang-format off
    struct Case {
        QSize size;
        int edge;
        bool reachesEveryEdge;
    } cases[] = {
        {{80, 40}, 10, false}, {{81, 41}, 10, false}, {{80, 40}, 25, false}, {{31, 27}, 0, true},
        {{80, 40}, 255, true}, {{45, 27}, 60, true},  {{46, 16}, 200, true},  {{7, 6}, 9, true},
        {{40, 80}, 40, false}, {{40, 80}, 81, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        for (bool outline : {false, true}) {
            Stage s;
            s.Fixed(QString(), {20, 20, c.size.width(), c.size.height()});
            s.label->SetLabelType(lbRoundRect);
            s.label->SetEdgeDepth(std::uint8_t(c.edge));
            s.label->SetOutLineColor(clBlack);
            s.label->SetDrawOutLine(outline);
            const QImage img = s.Shot();
            const int w = img.width(), h = img.height();
            SCOPED_TRACE(testing::Message() << w << "x" << h << " edge " << c.edge << " outline " << outline);
            EXPECT_EQ(img, Flipped(img, Qt::Horizontal));
            EXPECT_EQ(img, Flipped(img, Qt::Vertical));
            EXPECT_EQ(img.pixel(w / 2, h / 2), kFill);
            const QRgb rim = outline ? qRgb(0, 0, 0) : kFill;
            // Every edge column and row has shape on it, outlined.
            if (c.reachesEveryEdge) {
                for (int x = 0; x < w; ++x) {
                    bool top = false;
                    for (int y = 0; y < h; ++y) top = top || img.pixel(x, y) != kParent;
                    EXPECT_TRUE(top) << "column " << x;
                }
                for (int y = 0; y < h; ++y) {
                    bool any = false;
                    for (int x = 0; x < w; ++x) any = any || img.pixel(x, y) != kParent;
                    EXPECT_TRUE(any) << "row " << y;
                }
            }
            EXPECT_EQ(img.pixel(w / 2, 0), rim);
            EXPECT_EQ(img.pixel(0, h / 2), rim);
            // The corner is cut, unless there is no ellipse at all.
            EXPECT_EQ(img.pixel(0, 0), c.edge <= 1 ? rim : kParent);
        }
    }
}
