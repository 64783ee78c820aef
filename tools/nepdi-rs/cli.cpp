/*
 * Turns the command line into one call of runEncode, runDecode or runDemo and the outcome into an
 * exit status. cliMain wraps run, which has parse collect the options and operands, then checks
 * what can only be judged once they are all known, opens the files and starts the command. Errors
 * in usage travel as ToolError exceptions carrying their exit status, and cliMain prints them in
 * one place.
 */
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "commands.h"
#include "nepdi.h"
#include "status.h"

namespace nepdirs {

namespace {

// The ranges and defaults are typed out by hand, so a bound changed in parse has to be changed
// here too. With the defaults the burst formula gives 32 * 32 / 2 = 512 bytes.
const char kUsage[] =
    "usage: nepdi-rs encode [options] INPUT OUTPUT   protect a file\n"
    "       nepdi-rs decode [options] INPUT OUTPUT   check, repair and extract the original\n"
    "       nepdi-rs verify [options] INPUT          check and report only\n"
    "       nepdi-rs demo [options]                  protect, damage and repair sample data\n"
    "INPUT or OUTPUT '-' is standard input or output.\n"
    "\n"
    "code options (encode and demo; decode and verify read them from the container):\n"
    "  -n, --code-length N   bytes per code word, 2 ... 255 (default 255)\n"
    "  -k, --data-length K   data bytes per code word, 1 ... N-1 (default 223)\n"
    "  -p, --poly POLY       field polynomial of degree 8 as a number, bit i for x^i\n"
    "                        (default 0x11D, x^8+x^4+x^3+x^2+1)\n"
    "  -r, --first-root R    first root of the code, alpha^0 ... : 1 ... 255 (default 1)\n"
    "  -d, --depth D         code words interleaved, 1 ... 4096 (default 32): any burst of\n"
    "                        up to D*(N-K)/2 bytes is repairable\n"
    "other options:\n"
    "  -j, --threads T       worker threads (default: all cores); the output is the same for any T\n"
    "  -q, --quiet           no report and no progress bar (errors are still shown)\n"
    "  -h, --help            this text\n"
    "      --version         versions of the tool and of the library\n"
    "\n"
    "exit status: 0 clean, 1 damage found and all of it repaired, 2 damage left (reported;\n"
    "the rest of the data is still written), 3 usage error, 4 not a usable container, 5 I/O error\n";

// What parse found, before the command name or the number of operands has been checked.
struct Parsed {
    std::string command;
    std::vector<std::string> args;
    CodeParams code;
    std::vector<std::string> codeOptions;  // the code options given, for error messages
    RunOptions run;
    bool help = false, version = false;
};

// Base 0 lets strtol take decimal, 0x hexadecimal and leading-zero octal, so 0x11D is 285 and 010
// is 8. The whole text must be used up: 12x is refused, not read as 12.
long parseNumber(const std::string &opt, const std::string &text, long lo, long hi) {
    // strtol sets errno on overflow but does not clear it on success, so a stale ERANGE would
    // reject a good number.
    errno = 0;
    char *end = nullptr;
    long v = std::strtol(text.c_str(), &end, 0);
    if (text.empty() || *end != '\0' || errno == ERANGE)
        throw ToolError(kExitUsage, "option " + opt + " needs a number, not '" + text + "'");
    if (v < lo || v > hi)
        throw ToolError(kExitUsage, "impossible parameters: " + opt + " must lie in " + std::to_string(lo) + " ... " +
                                        std::to_string(hi) + ", not " + text);
    return v;
}

// Options and operands may come in any order; the first operand is the command and the rest are
// its arguments. A repeated option overrides the earlier value.
Parsed parse(int argc, char **argv) {
    Parsed p;
    unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown, and at least one worker is
    // needed.
    p.run.threads = cores ? cores : 1;
    bool optionsDone = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // A lone '-' stands for a standard stream and so counts as an operand, as does everything
        // after '--'.
        if (optionsDone || a == "-" || a.size() < 2 || a[0] != '-') {
            if (p.command.empty()) p.command = a;
            else p.args.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsDone = true;
            continue;
        }
        std::string name = a, value;
        bool attached = false;
        if (a.rfind("--", 0) == 0) {
            size_t eq = a.find('=');
            if (eq != std::string::npos) {
                // --depth=8 splits into --depth and 8. With --depth= the value is empty but still
                // attached, so parseNumber refuses it and the next argument is not swallowed.
                name = a.substr(0, eq);
                value = a.substr(eq + 1);
                attached = true;
            }
        } else if (a.size() > 2) {  // -n255
            // Anything after the letter is its value, so short flags cannot be bundled: -qj4 is -q
            // with the value j4, which noValue rejects.
            name = a.substr(0, 2);
            value = a.substr(2);
            attached = true;
        }
        auto flag = [&](const char *s, const char *l) { return name == s || name == l; };
        // Taking the value from the next argument advances the loop index, so this may be called
        // only once per option. That argument is taken even if it starts with '-'.
        auto needValue = [&]() -> std::string {
            if (attached) return value;
            if (i + 1 >= argc) throw ToolError(kExitUsage, "option " + name + " needs a value");
            return argv[++i];
        };
        auto noValue = [&] {
            if (attached) throw ToolError(kExitUsage, "option " + name + " takes no value");
        };
        if (flag("-h", "--help")) {
            noValue();
            p.help = true;
        } else if (name == "--version") {
            noValue();
            p.version = true;
        } else if (flag("-q", "--quiet")) {
            noValue();
            p.run.quiet = true;
        } else if (flag("-j", "--threads")) {
            p.run.threads = static_cast<unsigned>(parseNumber(name, needValue(), 1, 1024));
        } else if (flag("-n", "--code-length")) {
            p.code.n = static_cast<int>(parseNumber(name, needValue(), 2, 255));
            p.codeOptions.push_back(name);
        } else if (flag("-k", "--data-length")) {
            // K cannot be compared with N here because -n may still follow; run passes the
            // finished set to checkParams.
            p.code.k = static_cast<int>(parseNumber(name, needValue(), 1, 254));
            p.codeOptions.push_back(name);
        } else if (flag("-p", "--poly")) {
            p.code.fieldPoly = static_cast<uint32_t>(parseNumber(name, needValue(), 1, 0xFFFF));
            p.codeOptions.push_back(name);
        } else if (flag("-r", "--first-root")) {
            p.code.firstRoot = static_cast<int>(parseNumber(name, needValue(), 1, 255));
            p.codeOptions.push_back(name);
        } else if (flag("-d", "--depth")) {
            p.code.depth = static_cast<int>(parseNumber(name, needValue(), 1, kMaxDepth));
            p.codeOptions.push_back(name);
        } else {
            throw ToolError(kExitUsage, "unknown option '" + a + "'");
        }
    }
    return p;
}

void expectArgs(const Parsed &p, size_t count, const char *shape) {
    if (p.args.size() != count)
        throw ToolError(kExitUsage, "'" + p.command + "' takes " + shape + " (" + std::to_string(p.args.size()) +
                                        " given)");
}

// Help comes before version, and both before a missing command. An option that parse rejects still
// wins over --help, since parse has thrown by then.
int run(int argc, char **argv) {
    Parsed p = parse(argc, argv);
    if (p.help) {
        std::cout << kUsage;
        return kExitClean;
    }
    if (p.version) {
        const NepLibraryVersion *v = nepdiGetLibVersion();
        std::cout << "nepdi-rs, container format " << kFormatVersion << "; library " << v->versionText << "\n";
        return kExitClean;
    }
    if (p.command.empty()) {
        std::cerr << kUsage;
        return kExitUsage;
    }
    const bool codeAllowed = p.command == "encode" || p.command == "demo";
    // The test names decode and verify so that a misspelt command with code options falls through
    // to the unknown command message at the end.
    if (!codeAllowed && !p.codeOptions.empty() &&
        (p.command == "decode" || p.command == "verify"))
        throw ToolError(kExitUsage, "option " + p.codeOptions.front() + " applies to encode and demo only: '" +
                                        p.command + "' reads the code from the container");
    if (codeAllowed) {
        std::string why = checkParams(p.code);
        if (!why.empty()) throw ToolError(kExitUsage, "impossible parameters: " + why);
    }

    if (p.command == "encode") {
        // Operands are counted before a file is opened, and the input is opened before the output,
        // so a missing input is reported before openOutput is called.
        expectArgs(p, 2, "INPUT and OUTPUT");
        auto in = openInput(p.args[0]);
        auto out = openOutput(p.args[1]);
        return runEncode(*in, *out, p.code, p.run, std::cerr);
    }
    if (p.command == "decode" || p.command == "verify") {
        const bool verify = p.command == "verify";
        expectArgs(p, verify ? 1 : 2, verify ? "INPUT" : "INPUT and OUTPUT");
        auto in = openInput(p.args[0]);
        // verify has no output; runDecode receives a null pointer and only the report remains.
        std::unique_ptr<Output> out = verify ? nullptr : openOutput(p.args[1]);
        DecodeStats stats;
        int status = runDecode(*in, out.get(), p.run, stats);
        // The decode report goes to standard error because standard output may be carrying the
        // extracted data.
        if (!p.run.quiet) printDecodeReport(verify ? std::cout : std::cerr, stats, verify);
        return status;
    }
    if (p.command == "demo") {
        expectArgs(p, 0, "no file names");
        return runDemo(p.code, p.run, std::cout);
    }
    throw ToolError(kExitUsage, "unknown command '" + p.command + "' (encode, decode, verify or demo)");
}

}  // namespace

// The boundary where exceptions become exit statuses. A ToolError brings its own; other standard
// exceptions end as kExitIO. The bad_alloc handler must stay ahead of the std::exception one, its
// base class, or it would not be reached.
int cliMain(int argc, char **argv) {
    try {
        return run(argc, argv);
    } catch (const ToolError &e) {
        std::cerr << "nepdi-rs: " << e.what() << "\n";
        if (e.status == kExitUsage) std::cerr << "(nepdi-rs --help lists the commands and options)\n";
        return e.status;
    } catch (const std::bad_alloc &) {
        std::cerr << "nepdi-rs: out of memory\n";
        return kExitIO;
    } catch (const std::exception &e) {
        std::cerr << "nepdi-rs: " << e.what() << "\n";
        return kExitIO;
    }
}

}  // namespace nepdirs
