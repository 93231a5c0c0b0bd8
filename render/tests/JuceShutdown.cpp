// Releases JUCE's shutdown-time objects (the font caches among them) once all tests have run,
// as the program's main does, so JUCE's leak check stays quiet.
#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

namespace {

class JuceShutdown : public ::testing::Environment {
public:
    void TearDown() override { juce::DeletedAtShutdown::deleteAll(); }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new JuceShutdown);

} // namespace
