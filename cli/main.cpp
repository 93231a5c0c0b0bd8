// Process entry: hands the byte arguments to the dispatcher inside the catch-all.
#include <juce_graphics/juce_graphics.h>

#include "cli/Dispatch.h"
#include "cli/HeapPolicy.h"
#include "cli/StandardStreams.h"

int main(int argc, char** argv)
{
    nolvar::cli::holdClosedStandardStreams();
    nolvar::cli::adoptCommandHeap();
    // JUCE's font and image caches are deleted at shutdown; without this, debug builds
    // report them as leaks when the process ends.
    juce::ScopedJuceInitialiser_GUI juceLifetime;
    return nolvar::cli::runGuarded(argc, argv);
}
