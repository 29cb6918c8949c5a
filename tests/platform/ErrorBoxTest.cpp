// The standard error box: what a handler's escaping error shows, and a
// message too long to show whole.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QShortcut>

#include <new>
#include <string>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/ui/ErrorBox.h"
#include "support/NextModal.h"

namespace {

// The boxes' texts go to `shown` instead of the screen.
class ErrorBox : public testing::Test {
protected:
    const platform::ErrorShower show = [this](const platform::Exception& e) {
        shown.push_back(platform::ErrorBoxText(e.Message()));
    };
    std::vector<std::string> shown;
};

TEST_F(ErrorBox, AnErrorInAHandlerEndsItAndIsShown) {
    bool after = false;
    EXPECT_FALSE(platform::Guarded(show, [&] {
        throw std::bad_alloc();
        after = true;
    }));
    EXPECT_FALSE(after);
    EXPECT_FALSE(platform::Guarded(show, [] { throw platform::EFCreateError("ﾌｧｲﾙ x を作成できません"); }));
    EXPECT_TRUE(platform::Guarded(show, [] {}));
    EXPECT_EQ(shown, (std::vector<std::string>{"メモリが不足しています.", "ﾌｧｲﾙ x を作成できません."}));
}

TEST_F(ErrorBox, AHugeMessageShowsItsStartAndCopiesWhole) {
    // A stored time of a megabyte that is no number, as the error box gets it.
    const std::string message = "'" + std::string(1 << 20, '7') + "x' は数値ではありません";
    QString text;
    testsupport::WithNextModal<QMessageBox>(
        [&](QMessageBox* box) {
            text = box->text();
            // Its copy command (Ctrl+C, which e2e_files presses for real).
            auto* copy = box->findChild<QShortcut*>();
            ASSERT_NE(copy, nullptr);
            Q_EMIT copy->activated();
            box->accept();
        },
        [&] { platform::ShowException(platform::EConvertError(message)); });
    EXPECT_EQ(text.size(), 4097);
    EXPECT_EQ(text.left(4096), QString::fromStdString(message).left(4096));
    EXPECT_EQ(text.back(), QChar(0x2026));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QString::fromStdString(message + ".")));
}

}  // namespace
