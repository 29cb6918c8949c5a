/*
 * Runs the GoogleTest cases under one QApplication that outlives them all, or without one when the
 * cases are only listed.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include <cstring>
#include <memory>

#include "platform/ui/Fonts.h"

int main(int argc, char** argv) {
    // Listing the cases (ctest's discovery at build time) needs no display.
    bool listing = false;
    // Must precede InitGoogleTest, which removes the flags it recognises from argv.
    for (int i = 1; i < argc; ++i) listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    std::unique_ptr<QApplication> app;
    if (!listing) {
        app = std::make_unique<QApplication>(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Zelumo"));
        platform::InstallFontSubstitutions();
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
