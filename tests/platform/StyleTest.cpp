// The style the game installs: the desktop's own, with the menu bar's
// overflow arrow loaded when it is first drawn.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QProxyStyle>
#include <QTest>
#include <QToolButton>

#include "platform/ui/Style.h"

namespace {

QImage Drawn(const QIcon& icon) { return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32); }

}  // namespace

TEST(Style, TheDesktopsStyleWithTheOverflowArrowLoadedWhenShown) {
    QStyle* chosen = QApplication::style();
    const QPalette palette = QApplication::palette();
    platform::InstallStyle();
    const auto* installed = qobject_cast<QProxyStyle*>(QApplication::style());
    ASSERT_NE(installed, nullptr);
    EXPECT_EQ(installed->baseStyle(), chosen);
    EXPECT_EQ(QApplication::palette(), palette);

    // Menus that do not fit: the bar shows its overflow button.
    QMainWindow window;
    for (const char* title : {"&Game", "&Option", "&Help", "&Window", "&Tools", "&Extra"})
        window.menuBar()->addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("Item"));
    window.setCentralWidget(new QWidget);
    window.setFixedWidth(90);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The arrow the style hands out is the chosen style's own, once drawn.
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        const QIcon own = chosen->standardIcon(which, nullptr, window.menuBar());
        const QIcon handed = QApplication::style()->standardIcon(which, nullptr, window.menuBar());
        ASSERT_FALSE(own.isNull()) << which;
        EXPECT_FALSE(handed.isNull()) << which;
        EXPECT_EQ(Drawn(handed), Drawn(own)) << which;
    }

    QToolButton* overflow = window.menuBar()->findChild<QToolButton*>();
    ASSERT_NE(overflow, nullptr);
    EXPECT_TRUE(overflow->isVisible());
    EXPECT_FALSE(overflow->icon().isNull());
    // And it is drawn: the button without its arrow looks different.
    const QImage drawn = overflow->grab().toImage();
    overflow->setIcon(QIcon());
    EXPECT_NE(overflow->grab().toImage(), drawn);
}
