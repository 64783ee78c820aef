// Exit statuses of nepdi-rs and the error that carries one out of a command.
#ifndef NEPDI_RS_STATUS_H
#define NEPDI_RS_STATUS_H

#include <stdexcept>
#include <string>

namespace nepdirs {

enum ExitStatus {
    kExitClean = 0,     // nothing was damaged
    kExitRepaired = 1,  // damage found and all of it repaired
    kExitDamage = 2,    // damage left: some bytes could not be repaired or are missing
    kExitUsage = 3,     // bad command line or impossible parameters
    kExitFormat = 4,    // not a container, or its header is unusable
    kExitIO = 5         // reading or writing failed
};

struct ToolError : std::runtime_error {
    ToolError(int status, const std::string &what) : std::runtime_error(what), status(status) {}
    int status;
};

}  // namespace nepdirs

#endif
