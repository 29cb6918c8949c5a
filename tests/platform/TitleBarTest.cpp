// The title bar the program draws itself where only Qt's would be drawn: it
// takes the window's top and offers minimise where asked, close, and never
// maximise.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "platform/ui/TitleBar.h"

namespace {

// Looks at direct children only, and gives null when the window has no bar.
QWidget* Bar(QWidget& window) {
    return window.findChild<QWidget*>(QStringLiteral("ZelumoTitleBar"), Qt::FindDirectChildrenOnly);
}

// Gives null when no button has that name, which the first test uses to skip minimising where it
// was not asked for.
QAbstractButton* Button(QWidget* bar, const QString& name) {
    for (auto* button : bar->findChildren<QAbstractButton*>())
        if (button->accessibleName() == name) return button;
    return nullptr;
}

// The order is that of the child objects, not of their places on screen; the test checks the
// places separately.
QStringList ButtonNames(QWidget* bar) {
    QStringList names;
    for (auto* button : bar->findChildren<QAbstractButton*>()) names << button->accessibleName();
    return names;
}

}  // namespace

// The answer is for the platform this process runs on, so the suite is expected to run on
// something other than Wayland. The tests below call AddTitleBar directly and do not depend on it.
TEST(TitleBar, NeverOutsideWayland) { EXPECT_FALSE(platform::DrawsOwnTitleBars()); }

// Each case asks for a set of buttons, adds the bar to a dialog of fixed size without a layout,
// then checks size, buttons, accessibility and clicks in turn. Closing comes last because it hides
// the window.
TEST(TitleBar, AFixedWindowGetsTheBarOnTopAndGrowsByIt) {
    const struct {
        Qt::WindowFlags buttons;
        QStringList names;
    } cases[] = {
        {Qt::WindowCloseButtonHint, {QStringLiteral("Close")}},
        {Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint,
         {QStringLiteral("Minimize"), QStringLiteral("Close")}},
        // Maximise asked of a fixed window is not offered.
        {Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint,
         {QStringLiteral("Minimize"), QStringLiteral("Close")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names.join(u' ').toStdString());
        // CustomizeWindowHint turns off the default hints, so the window asks for just the buttons
        // of the case.
        QDialog window(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | c.buttons);
        window.setWindowTitle(QStringLiteral("Box"));
        window.setFixedSize(200, 100);
        auto* content = new QPushButton(QStringLiteral("OK"), &window);
        // No layout manages this button, so nothing but AddTitleBar can move it out of the bar's
        // way.
        content->setGeometry(10, 40, 80, 25);

        platform::AddTitleBar(&window);
        platform::AddTitleBar(&window);  // once only
        QWidget* bar = Bar(window);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(window.findChildren<QWidget*>(QStringLiteral("ZelumoTitleBar")).size(), 1);
        const int height = bar->height();
        ASSERT_GT(height, 0);
        EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        // With a bar 30 high the window is fixed at 200 by 130 and the button moves from y 40 to
        // 70. A second bar's worth of growth from the repeated call would show here too.
        EXPECT_EQ(window.minimumSize(), QSize(200, 100 + height));
        EXPECT_EQ(window.maximumSize(), window.minimumSize());
        EXPECT_EQ(content->geometry(), QRect(10, 40 + height, 80, 25));

        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(bar->geometry(), QRect(0, 0, 200, height));
        EXPECT_EQ(ButtonNames(bar), c.names);
        // QRect::right() is x + width - 1, so buttons may touch: one at x 150 and 20 wide ends at
        // 169, and the next may start at 170. Starting from 0 also keeps the first button off the
        // left edge.
        int right = 0;
        for (auto* button : bar->findChildren<QAbstractButton*>()) {
            // A button that took the focus would draw it away from the window's own contents.
            EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << button->accessibleName().toStdString();
            EXPECT_TRUE(bar->rect().contains(button->geometry())) << button->accessibleName().toStdString();
            EXPECT_GT(button->x(), right) << "the buttons overlap or run right to left";
            right = button->geometry().right();
        }

        // Screen readers meet the buttons by their names.
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(bar);
        ASSERT_NE(reader, nullptr);
        // The buttons must be the only children a reader meets. Being fatal, this also keeps the
        // index into c.names below within range.
        ASSERT_EQ(reader->childCount(), c.names.size());
        for (int i = 0; i < reader->childCount(); ++i) {
            EXPECT_EQ(reader->child(i)->role(), QAccessible::Button);
            EXPECT_EQ(reader->child(i)->text(QAccessible::Name), c.names[i]);
        }

        // A double click maximises nothing.
        QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(20, height / 2));
        EXPECT_FALSE(window.isMaximized());

        if (QAbstractButton* minimise = Button(bar, QStringLiteral("Minimize"))) {
            minimise->click();
            EXPECT_TRUE(window.isMinimized());
            // Brought back so that Close is tried on a window in its normal state.
            window.showNormal();
        }
        Button(bar, QStringLiteral("Close"))->click();
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(window.result(), QDialog::Rejected);
    }
}

// Covers titles set before and after the bar is added: the window has to follow each change of
// title while staying of fixed size.
TEST(TitleBar, TheWindowWidensForItsTitleWithItsContentsCentred) {
    QDialog window(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window.setWindowTitle(QStringLiteral("Short"));
    window.setFixedSize(150, 80);
    auto* content = new QLabel(QStringLiteral("centre"), &window);
    content->setGeometry(50, 20, 50, 20);

    platform::AddTitleBar(&window);
    QWidget* bar = Bar(window);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(window.width(), 150) << "a title that fits leaves the width";

    // Measured in bold on the bar's own font. The window must be strictly wider than the text
    // alone.
    QFont bold = bar->font();
    bold.setBold(true);
    // The second title is longer than the first, so the window has to widen again from a width
    // that was already adjusted, and centre its contents anew.
    for (const QString& title : {QStringLiteral("(^v^)/ Congratulations! A title far too long for the box"),
                                 QStringLiteral("(^v^)/ Congratulations! A title longer still than that one was")}) {
        window.setWindowTitle(title);
        EXPECT_GT(window.width(), QFontMetrics(bold).horizontalAdvance(title)) << title.toStdString();
        EXPECT_EQ(window.minimumWidth(), window.maximumWidth());
        // One pixel of rounding is allowed. Even before widening, the label spans 50 to 99, whose
        // centre is 74 in whole numbers, while half of 150 is 75.
        EXPECT_LE(std::abs(content->geometry().center().x() - window.width() / 2), 1) << title.toStdString();
        EXPECT_EQ(bar->width(), window.width());
    }
}

// Here a layout decides the size, so moving children once would not last: the next layout pass
// would put them back. The bar's room has to survive showing the window again.
TEST(TitleBar, AWindowThatLaysItselfOutMakesRoomBelowTheBar) {
    // A main window of one size with its menu, and a message box.
    QMainWindow main;
    main.menuBar()->addMenu(QStringLiteral("&Game"));
    auto* client = new QWidget;
    client->setFixedSize(209, 233);
    main.setCentralWidget(client);
    // The layout now holds the window to its size hint, so the extra height must come through the
    // layout too.
    main.layout()->setSizeConstraint(QLayout::SetFixedSize);
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Zelumo"), QStringLiteral("Something went wrong."),
                    QMessageBox::Ok);
    for (QWidget* window : {static_cast<QWidget*>(&main), static_cast<QWidget*>(&box)}) {
        SCOPED_TRACE(window->metaObject()->className());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // Taken after the window is exposed, when its layout has settled, to compare with the size
        // after the bar is added.
        const QSize before = window->size();
        window->hide();

        platform::AddTitleBar(window);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QWidget* bar = Bar(*window);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(window->size(), before + QSize(0, bar->height()));
        EXPECT_EQ(bar->geometry(), QRect(0, 0, window->width(), bar->height()));
        for (QWidget* child : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            // Hidden children are passed over, as their positions do not affect what is seen.
            if (child == bar || !child->isVisible()) continue;
            EXPECT_GE(child->y(), bar->height()) << child->metaObject()->className();
        }
    }
    // The loop accepts any place below the bar; the menu must sit directly against it, with no
    // gap.
    EXPECT_EQ(main.menuBar()->y(), Bar(main)->height());
}
