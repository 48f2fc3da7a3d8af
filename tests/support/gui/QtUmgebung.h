#pragma once

// The one application object of a window test program, drawn offscreen in
// the program's style. The test programs' main registers it.

#include <gtest/gtest.h>

class QApplication;

class QtUmgebung : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

private:
    QApplication* app_ = nullptr;
};
