// kolvex-cli clip: handed to the clip program (kolvex-cli-clip), which
// carries the FFmpeg libraries and Qt Gui that no other command needs. It
// lies beside kolvex-cli in a build tree and in libexec when installed.
#include "command.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace kolvex::cli {
namespace {

constexpr const char* kClipProgram = "kolvex-cli-clip";

// Returns the folder of the running executable, read from /proc/self/exe. It is empty when
// readlink fails or the path has no slash.
std::string OwnFolder() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    // readlink writes no terminating NUL, so the string is built from the returned length.
    const std::string self(path, static_cast<size_t>(length));
    const size_t slash = self.rfind('/');
    return slash == std::string::npos ? std::string() : self.substr(0, slash);
}

int RunClip(const std::vector<std::string>& args) {
    const std::string folder = OwnFolder();
    if (folder.empty()) {
        std::fprintf(stderr, "kolvex-cli clip: cannot tell where kolvex-cli lies: %s\n",
                     std::strerror(errno));
        return kFailure;
    }
    // The first candidate is the folder beside kolvex-cli, as in a build tree. The second is the
    // build-configured path from the binary folder to the installed one.
    const std::string candidates[] = {folder + "/" + kClipProgram,
                                      folder + "/" + KOLVEX_CLIP_PROGRAM_FROM_BIN};
    for (const std::string& program : candidates) {
        if (::access(program.c_str(), X_OK) != 0)
            continue;
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        // argv[1] repeats "clip", so the clip program gets the same command line kolvex-cli was
        // given.
        argv.push_back(const_cast<char*>("clip"));
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        // Buffered stdio output would be lost once execv replaces the process image.
        std::fflush(nullptr);
        ::execv(program.c_str(), argv.data());
        // execv returns only on failure, with errno set.
        std::fprintf(stderr, "kolvex-cli clip: cannot start %s: %s\n", program.c_str(),
                     std::strerror(errno));
        return kFailure;
    }
    std::fprintf(stderr, "kolvex-cli clip: the clip program is not installed (looked for %s)\n",
                 candidates[1].c_str());
    return kFailure;
}

} // namespace

KOLVEX_CLI_COMMAND({"clip", "clip PATH --from T --to T --out F",
                    "a moment of a drive as one MP4 file with its record", RunClip});

} // namespace kolvex::cli
