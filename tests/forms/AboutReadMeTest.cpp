#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <memory>

#include "forms/dialogs/About_U.h"
#include "forms/dialogs/Read.h"
#include "support/Barriers.h"
#include "support/BeepCounter.h"
#include "support/MainFormFixture.h"
#include "support/NextModal.h"

namespace {

// The main window and the Read Me window as start-up makes them: the main
// window makes the Read Me once it has been painted.
class Windows : public MainFormFixture {
protected:
    // The wait runs the event loop until RdMe is set. If it never is, the fatal assertion keeps
    // the test body from running, so the bodies can use RdMe without a null check.
    void SetUp() override {
        MainFormFixture::SetUp();
        ASSERT_TRUE(QTest::qWaitFor([] { return RdMe != nullptr; }));
    }
};

// topLevelWidgets also lists hidden windows, so a second Read Me that was made but never shown is
// counted too.
int ReadMeWindows() {
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) count += qobject_cast<TRdMe*>(w) != nullptr;
    return count;
}

QPoint ScreenCentre() { return QGuiApplication::primaryScreen()->geometry().center(); }

}  // namespace

TEST_F(Windows, AboutMakesANewBoxEveryTime) {
    const testsupport::BeepCounter beeps(beepTally);
    std::vector<QPointer<QWidget>> boxes;
    for (int i = 0; i < 2; ++i) {
        testsupport::WithNextModal<TAboutBox>(
            [&](TAboutBox* box) {
                EXPECT_EQ(box, AboutBox);
                EXPECT_EQ(box->parentWidget(), nullptr);
                EXPECT_EQ(box->size(), QSize(157, 121));
                EXPECT_LE((box->frameGeometry().center() - ScreenCentre()).manhattanLength(), 1);
                EXPECT_EQ(box->windowTitle(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
                EXPECT_EQ(box->ProductName->Caption(), QStringLiteral("Zelumo"));
                EXPECT_EQ(box->Version->Caption(), QStringLiteral("Version 1.00"));
                EXPECT_EQ(box->Comments->Caption(), QStringLiteral("Nuvrak Software"));
                EXPECT_FALSE(box->ProgramIcon->pixmap().isNull());
                EXPECT_TRUE(box->OKButton->isDefault());
                // The earlier box is gone before this one opens.
                for (auto& earlier : boxes) EXPECT_TRUE(earlier.isNull());
                boxes.emplace_back(box);
                // Escape leaves it open.
                QTest::keyClick(box, Qt::Key_Escape);
                QApplication::processEvents();
                EXPECT_TRUE(box->isVisible());
                EXPECT_EQ(QApplication::activeModalWidget(), box);
                QTest::mouseClick(box->OKButton, Qt::LeftButton);
            },
            [] { MainForm->About->trigger(); });
        EXPECT_EQ(AboutBox, nullptr);
    }
    EXPECT_EQ(beeps.Count(), 2);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0].isNull());
    EXPECT_TRUE(boxes[1].isNull());
}

TEST_F(Windows, ClockRunsWhileAboutIsOpen) {
    StartClock();
    int during = -1;
    testsupport::WithNextModal(
        [&](QWidget* box) {
            // The first tick is due after a second; a busy machine may bring it later.
            for (int waited = 0; Elapsed() < 1 && waited < 3000; waited += 10) QTest::qWait(10);
            during = Elapsed();
            QTest::keyClick(box, Qt::Key_Return);
        },
        [] { MainForm->About->trigger(); });
    MainForm->Timer->SetInterval(0);
    EXPECT_GE(during, 1);
    EXPECT_EQ(TimeCaption(), QStringLiteral("00%1").arg(Elapsed()));
}

TEST_F(Windows, AboutClosesWithEnter) {
    QPointer<QWidget> box;
    testsupport::WithNextModal(
        [&](QWidget* modal) {
            box = modal;
            QTest::keyClick(modal, Qt::Key_Return);
        },
        [] { MainForm->About->trigger(); });
    EXPECT_TRUE(box.isNull());
}

TEST_F(Windows, ReadMeIsOneWindowThatKeepsItsState) {
    EXPECT_FALSE(RdMe->isVisible());
    EXPECT_FALSE(RdMe->testAttribute(Qt::WA_QuitOnClose));
    const testsupport::BeepCounter beeps(beepTally);
    MainForm->ReadMe->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(RdMe));
    EXPECT_TRUE(RdMe->isVisible());
    EXPECT_EQ(RdMe->size(), QSize(493, 258));
    EXPECT_LE((RdMe->frameGeometry().center() - ScreenCentre()).manhattanLength(), 1);
    EXPECT_EQ(RdMe->Memo->geometry(), RdMe->rect());
    MainForm->ReadMe->trigger();
    MainForm->ReadMe->trigger();
    EXPECT_EQ(beeps.Count(), 3);
    EXPECT_EQ(ReadMeWindows(), 1);

    // Moved, resized and scrolled, closed and opened again.
    RdMe->setGeometry(100, 120, 400, 200);
    QApplication::processEvents();
    EXPECT_EQ(RdMe->Memo->geometry(), RdMe->rect());  // the memo follows
    QScrollBar* bar = RdMe->Memo->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 10);
    bar->setValue(10);
    EXPECT_TRUE(RdMe->close());
    EXPECT_FALSE(RdMe->isVisible());
    EXPECT_EQ(RdMe, qobject_cast<TRdMe*>(RdMe));  // still alive
    MainForm->ReadMe->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(RdMe));
    EXPECT_EQ(RdMe->geometry(), QRect(100, 120, 400, 200));
    EXPECT_EQ(bar->value(), 10);
}

// Escape does what the close box does: the window hides, and comes back
// as it was left.
TEST_F(Windows, EscapeClosesTheReadMe) {
    MainForm->ReadMe->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowActive(RdMe));
    RdMe->setGeometry(100, 120, 400, 200);
    QPointer<TRdMe> readMe(RdMe);
    QTest::keyClick(RdMe->Memo, Qt::Key_Escape);
    EXPECT_FALSE(RdMe->isVisible());
    ASSERT_FALSE(readMe.isNull());
    EXPECT_TRUE(MainForm->isVisible());
    MainForm->ReadMe->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(RdMe));
    EXPECT_EQ(RdMe->geometry(), QRect(100, 120, 400, 200));
    // Escape in the main window leaves the Read Me open.
    MainForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
    QTest::keyClick(MainForm, Qt::Key_Escape);
    EXPECT_TRUE(RdMe->isVisible());
}

// The main window owns the Read Me: made after the main window's first
// paint, hidden; closed with the main window and destroyed with it.
TEST_F(MainWindowTest, ReadMeComesAfterTheFirstPaintAndGoesWithTheMainWindow) {
    const testsupport::BeepCounter beeps(beepTally);
    Make();
    QApplication::processEvents();
    EXPECT_EQ(RdMe, nullptr) << "made before the main window is on screen";
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_));
    ASSERT_TRUE(QTest::qWaitFor([] { return RdMe != nullptr; }));
    EXPECT_FALSE(RdMe->isVisible());
    EXPECT_EQ(ReadMeWindows(), 1);

    form_->ReadMe->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(RdMe));
    const QPointer<TRdMe> readMe = RdMe;
    EXPECT_TRUE(form_->close());
    EXPECT_FALSE(readMe->isVisible());
    shell_.reset();
    form_ = nullptr;
    EXPECT_EQ(MainForm, nullptr);
    EXPECT_TRUE(readMe.isNull());
    EXPECT_EQ(RdMe, nullptr);
}

// Asked for before the first paint (a screen reader can), the Read Me is
// made at once, and the first paint makes no second one.
TEST_F(MainWindowTest, ReadMeAskedForBeforeTheFirstPaintIsTheOnlyOne) {
    const testsupport::BeepCounter beeps(beepTally);
    Make();
    form_->ReadMe->trigger();
    ASSERT_NE(RdMe, nullptr);
    const QPointer<TRdMe> readMe = RdMe;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(RdMe));
    const testsupport::PaintCounter painted(form_);
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_));
    ASSERT_TRUE(QTest::qWaitFor([&painted] { return painted.Count() > 0; }));
    // What the first paint queued has run.
    ASSERT_TRUE(testsupport::PostedEventsDelivered());
    EXPECT_EQ(RdMe, readMe.data());
    EXPECT_EQ(ReadMeWindows(), 1);
}

TEST_F(Windows, ReadMeTextCannotBeChangedButCanBeSelected) {
    MainForm->ReadMe->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(RdMe));
    QPlainTextEdit* memo = RdMe->Memo;
    const QString before = memo->toPlainText();
    EXPECT_EQ(RdMe->focusProxy(), memo);
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("abc"));
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Tab}) QTest::keyClick(memo, key);
    // Selecting everything first gives the cut and the paste below something they could remove or
    // replace.
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(memo->textCursor().hasSelection());
    QTest::keyClick(memo, Qt::Key_X, Qt::ControlModifier);  // cut: nothing goes
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    // One comparison covers the typing, the editing keys, the cut and the paste, since none of
    // them may leave a trace.
    EXPECT_EQ(memo->toPlainText(), before);
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(Windows, CountersFitTheirText) {
    // Places and sizes from the layout, whatever the face: the text is
    // condensed to them where it is wider (test_caption_ink).
    struct Case {
        TExLabel* label;
        QRect geometry;
        QColor face;
    } cases[] = {
        {MainForm->RLabel, {4, 10, 46, 16}, QColor(0, 255, 0)},
        {MainForm->TLabel, {109, 10, 47, 16}, QColor(255, 0, 0)},
        {MainForm->RestLabel, {52, 2, 31, 27}, QColor(0, 255, 0)},
        {MainForm->TimeLabel, {158, 2, 46, 27}, QColor(255, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label->Caption().toStdString());
        EXPECT_EQ(c.label->geometry(), c.geometry);
        EXPECT_TRUE(c.label->Font3D());
        EXPECT_EQ(c.label->BackFont(), platform::clBlack);
        EXPECT_EQ(c.label->FontDepth(), 2);
        EXPECT_EQ(c.label->Style3D(), bsLowered);
        EXPECT_EQ(c.label->Alignment(), platform::taCenter);
        EXPECT_EQ(c.label->Color(), platform::clBtnFace);
        EXPECT_TRUE(c.label->Font().bold());
        EXPECT_EQ(platform::ColorToQColor(c.label->FontColor()), c.face);
        // Face and black relief both show.
        const QImage img = c.label->grab().toImage();
        int black = 0, face = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                black += img.pixelColor(x, y) == Qt::black;
                face += img.pixelColor(x, y) == c.face;
            }
        EXPECT_GT(black, 5);
        EXPECT_GT(face, 5);
    }
    EXPECT_EQ(TimeCaption(), QStringLiteral("000"));
    EXPECT_EQ(RestCaption(), MainForm->RestLabel->Caption());
}

// Game > Reset's F3 reaches the main window from the Read Me window, which
// is modeless, but not through a modal box.
TEST_F(Windows, F3DealsFromTheReadMeButNotThroughAModalBox) {
    MainForm->ReadMe->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(RdMe));
    RdMe->activateWindow();
    QApplication::processEvents();

    struct Case {
        const char* where;
        bool modal;
        const char* after;
    };
    for (const Case c : {Case{"Read Me", false, "000"}, Case{"About box", true, "001"}}) {
        SCOPED_TRACE(c.where);
        MainForm->ResetClick();
        StartClock();
        MainForm->TimerTimer();
        ASSERT_EQ(TimeCaption(), "001");
        if (!c.modal) {
            QTest::keyClick(RdMe->Memo, Qt::Key_F3);
        } else {
            testsupport::WithNextModal(
                [](QWidget* box) {
                    QTest::keyClick(box, Qt::Key_F3);
                    QTest::keyClick(box, Qt::Key_Return);
                },
                [] { MainForm->About->trigger(); });
        }
        EXPECT_EQ(TimeCaption(), c.after);
    }
}
