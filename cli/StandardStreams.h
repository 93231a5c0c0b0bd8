// The three standard streams as the program finds them at its start.
#pragma once

namespace nolvar::cli {

// A standard stream that the caller closed is held open on the null device, before anything
// else is opened: otherwise the next file or socket the process opens takes its number, and
// reports or error lines go into that (the toolkit's internal socket fills and blocks the
// write for ever; an output file would take in error lines). The stand-in is opened for
// reading only, so writing to it still fails as on a closed stream and the exit code says so.
// Called once, first thing in main.
void holdClosedStandardStreams();

} // namespace nolvar::cli
