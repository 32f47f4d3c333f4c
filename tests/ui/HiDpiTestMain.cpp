// The user-interface tests on a screen scaled by 2, as on a high-density
// display: the scale is set before the application object exists.
#include <gtest/gtest.h>

#include <QtGlobal>

#include "nvqthost/Application.h"

int main(int argc, char** argv) {
    qputenv("QT_SCALE_FACTOR", "2");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    nvui::TveApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
