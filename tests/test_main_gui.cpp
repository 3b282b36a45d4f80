#include "common/localenumerique.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // CTest runs these tests on the offscreen platform; listing them at
    // build time must not need a display either.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    LocaleNumerique::garderNotationC();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
