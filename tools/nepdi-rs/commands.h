// The commands behind the command line, on abstract inputs and outputs so
// that the demonstration and the tests can run them in memory.
#ifndef NEPDI_RS_COMMANDS_H
#define NEPDI_RS_COMMANDS_H

#include <ostream>

#include "container.h"
#include "report.h"
#include "streams.h"

namespace nepdirs {

struct RunOptions {
    unsigned threads = 1;
    bool quiet = false;     // no report, no progress bar
    bool progress = true;   // a progress bar when standard error is a terminal
};

// Protects `in` into the container `out` (committed on success); the summary
// goes to `log` unless quiet. Returns an exit status; throws ToolError.
int runEncode(Input &in, Output &out, const CodeParams &code, const RunOptions &opt, std::ostream &log);

// Checks and repairs the container `in`; writes the original to `out` when
// it is not null (committed whenever the body could be read, damage or not).
// Fills `stats` and returns its exit status; throws ToolError for errors
// that leave nothing to decode (not a container, header unusable, I/O).
int runDecode(Input &in, Output *out, const RunOptions &opt, DecodeStats &stats);

// Makes sample data, protects, damages, repairs and compares it, telling
// `os` what happens at each step. Returns 0 when the data came back intact.
int runDemo(const CodeParams &code, const RunOptions &opt, std::ostream &os);

// The whole command line; returns the exit status.
int cliMain(int argc, char **argv);

}  // namespace nepdirs

#endif
