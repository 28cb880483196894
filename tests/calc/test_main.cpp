/*
 * Sets the floating-point state before GoogleTest starts and runs the tests.
 */
#include "floatsettings.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    sandrel::establishFloatingPointSettings();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
