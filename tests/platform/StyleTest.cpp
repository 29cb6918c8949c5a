// The style the game installs: the desktop's own, with the menu bar's
// overflow arrow loaded when it is first drawn.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>

#include <memory>

#include "platform/Style.h"

TEST(Style, TheDesktopsStyleWithTheOverflowArrowLoadedWhenShown) {
    QStyle* chosen = QApplication::style();
    const QPalette palette = QApplication::palette();
    // The arrow as a fresh copy of the same style draws it.
    const std::unique_ptr<QStyle> reference(QStyleFactory::create(chosen->name()));
    ASSERT_TRUE(reference) << chosen->name().toStdString();
    const QImage arrow =
        reference->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).pixmap(16, 16).toImage();
    ASSERT_FALSE(arrow.isNull());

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
    QToolButton* overflow = window.menuBar()->findChild<QToolButton*>();
    ASSERT_NE(overflow, nullptr);
    EXPECT_TRUE(overflow->isVisible());
    EXPECT_FALSE(overflow->icon().isNull());
    EXPECT_EQ(overflow->icon().pixmap(16, 16).toImage(), arrow);

    // And it is drawn: the button without its arrow looks different.
    const QImage drawn = overflow->grab().toImage();
    overflow->setIcon(QIcon());
    EXPECT_NE(overflow->grab().toImage(), drawn);
}
