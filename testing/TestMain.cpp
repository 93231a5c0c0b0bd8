// The main of every test program: runs the tests, then releases JUCE's shutdown-time objects
// (the font caches among them) as the program's own main does, so JUCE's leak check stays quiet.
#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    juce::DeletedAtShutdown::deleteAll();
    return result;
}
