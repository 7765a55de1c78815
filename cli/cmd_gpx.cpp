// kolvex-cli gpx PATH... [--out FILE]: the GPS track of recordings as GPX 1.1.
#include "command.h"
#include "file_identity.h"
#include "recording_path.h"
#include "scan_progress.h"

#include "formats/native_path.h"
#include "formats/replacing_file.h"
#include "library/track_export.h"

#include <algorithm>
#include <cstdio>

namespace kolvex::cli {
namespace {

// Builds one GPX document from every path given and writes it to standard output or to FILE. Each
// path is loaded on its own, recordings already taken are dropped, an output that is one of the
// inputs is refused, and the rest are sorted by start time before WriteGpxTrack turns them into
// the document.
int RunGpx(const std::vector<std::string>& args) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::printf("Usage: kolvex-cli gpx PATH... [--out FILE]\n\n"
                    "Writes one GPX 1.1 track of the recordings named (a folder stands for\n"
                    "every recording below it), in order of their start, one segment per\n"
                    "recording, to FILE or to standard output. Each point has its elevation,\n"
                    "time, and speed and course in the track-point extension. A recording\n"
                    "named twice is read once. FILE is replaced only once it is complete (a\n"
                    "link at FILE is replaced, not followed) and never when it is one of the\n"
                    "recordings read.\n\n"
                    "Exit status: 0 written, 1 not a recording, no GPS fix or not writable,\n"
                    "2 no such file.\n");
        return kOk;
    }
    std::vector<std::string> paths;
    std::string out;
    bool outGiven = false;
    // "--out" takes the next argument, and a later "--out" overrides an earlier one. An empty
    // argument, any other dash argument, or a trailing "--out" with nothing after it clears paths
    // so that the usage error follows. For example "a.MP4 --out" fails the first test and starts
    // with '-'.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--out" && i + 1 < args.size()) {
            out = args[++i];
            outGiven = true;
        } else if (!args[i].empty() && args[i][0] != '-') {
            paths.push_back(args[i]);
        } else {
            paths.clear();
            break;
        }
    }
    // An explicit empty FILE, as in "--out ''", is a usage error, not a request for standard
    // output.
    if (paths.empty() || (outGiven && out.empty())) {
        std::fprintf(stderr, "Usage: kolvex-cli gpx PATH... [--out FILE]\n");
        return kUsage;
    }
    std::vector<GpxSource> sources;
    std::vector<FileIdentity> inputs; // each recording is taken once
    for (const std::string& path : paths) {
        // A fresh manager and progress line for each path, so the entries read here are only those
        // of this path.
        CRecordingManager manager;
        TerminalScanProgress progress("gpx");
        manager.SetProgressView(&progress);
        bool isFolder = false;
        if (const int status = LoadPath("gpx", path, manager, isFolder); status != kOk)
            return status;
        // A folder with no recordings passes here. If nothing at all is found, the points check
        // below turns it into a failure. A single file that yields no entry fails at once.
        if (!isFolder && manager.Entries().empty()) {
            std::fprintf(stderr, "kolvex-cli gpx: %s: not a usable recording\n", path.c_str());
            return kFailure;
        }
        for (size_t e = 0; e < manager.Entries().size(); ++e) {
            const QString recording = manager.GetPath(static_cast<int>(e));
            FileIdentity identity;
            // When IdentityOf reports false the recording is still added, only without the check
            // against earlier ones.
            if (IdentityOf(NativePath(recording).toStdString(), identity)) {
                if (Contains(inputs, identity))
                    continue;
                inputs.push_back(identity);
            }
            sources.push_back(GpxSource{recording, manager.Entries()[e].meta});
        }
    }
    FileIdentity target;
    // This runs before any writing. When IdentityAt reports false, there is nothing to compare and
    // the write goes ahead.
    if (outGiven && IdentityAt(out, target) && Contains(inputs, target)) {
        std::fprintf(stderr, "kolvex-cli gpx: %s: is one of the recordings read; not written\n",
                     out.c_str());
        return kFailure;
    }
    // stable_sort keeps recordings with equal start times in the order they were collected, that
    // is, path order then load order.
    std::stable_sort(sources.begin(), sources.end(), [](const GpxSource& a, const GpxSource& b) {
        return a.meta.startTime < b.meta.startTime;
    });
    // The track is named after the file-name part of the earliest recording's path, for example
    // "/card/DCIM/a.MP4" gives "a.MP4". No sources gives an empty name.
    const QString trackName = sources.empty() ? QString() : sources.front().path.section(u'/', -1);
    std::string document;
    size_t points = 0;
    if (!WriteGpxTrack(sources, trackName, document, &points)) {
        std::fprintf(stderr, "kolvex-cli gpx: a recording could not be read\n");
        return kFailure;
    }
    // A document can be produced with no points. That case is reported separately from a recording
    // that could not be read.
    if (points == 0) {
        std::fprintf(stderr, "kolvex-cli gpx: no recordings with GPS fixes\n");
        return kFailure;
    }
    if (!outGiven) {
        std::fwrite(document.data(), 1, document.size(), stdout);
        return kOk;
    }
    // Written beside the target and renamed, so a failure keeps an old file.
    CReplacingFile file;
    // Each step runs only when the one before succeeded, so Error() describes the first failure
    // among Open, Write and Commit.
    if (!file.Open(PathFromNative(out)) || !file.Write(document) || !file.Commit()) {
        std::fprintf(stderr, "kolvex-cli gpx: %s: %s\n", out.c_str(), file.Error().c_str());
        return kFailure;
    }
    return kOk;
}

} // namespace

// Registers the command under "gpx" with its usage line, one-line description and handler.
KOLVEX_CLI_COMMAND({"gpx", "gpx PATH... [--out FILE]",
                    "the GPS track of recordings or folders as GPX 1.1", RunGpx});

} // namespace kolvex::cli
