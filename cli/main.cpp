// Process entry: hands the byte arguments to the dispatcher.
#include <juce_graphics/juce_graphics.h>

#include <cstdio>

int main(int argc, char** argv)
{
    // JUCE's font and image caches are deleted at shutdown; without this, debug builds
    // report them as leaks when the process ends.
    juce::ScopedJuceInitialiser_GUI juceLifetime;
    (void)argc;
    (void)argv;
    std::fputs("nolvar-cli: not built yet\n", stderr);
    return 1;
}
