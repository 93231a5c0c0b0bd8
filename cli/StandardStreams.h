// The three standard streams as the program finds them at its start, and lines handed to their
// reader as they are made.
#pragma once

#include <cstdio>

namespace nolvar::cli {

// A standard stream that the caller closed is held open on the null device, before anything
// else is opened: otherwise the next file or socket the process opens takes its number, and
// reports or error lines go into that (the toolkit's internal socket fills and blocks the
// write for ever; an output file would take in error lines). The stand-in is opened for
// reading only, so writing to it still fails as on a closed stream and the exit code says so.
// Called once, first thing in main.
void holdClosedStandardStreams();

// Hands what `out` holds to its reader now, so that a line reaches a pipe when it is made and
// not with the last line of the run. A reader that has gone away does not end the run here (the
// system would stop the process at the write): the work goes on, so a conversion still writes
// its file, and the closed stream shows where it always did, when the output is flushed at the
// end of the run.
void flushNow(std::FILE* out);

} // namespace nolvar::cli
