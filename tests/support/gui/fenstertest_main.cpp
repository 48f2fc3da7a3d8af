// main of the window test programs: GoogleTest with one Qt application.

#include "support/gui/QtUmgebung.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new QtUmgebung);
    return RUN_ALL_TESTS();
}
