// kolvex-samplecard [--layout LAYOUT] DIR: writes a realistic sample card of
// dash-camera recordings into DIR (see README, "The sample card").
#include "card_plan.h"
#include "card_writer.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>

namespace {

// Callers send this text to stdout for a lone help flag, which exits 0, and to stderr for any
// argument the checks below refuse, which exits 64.
void PrintUsage(std::FILE* out) {
    std::fprintf(out, "Usage: kolvex-samplecard [--layout LAYOUT] DIR\n"
                      "LAYOUT: camera (default), action, dual-dated, long-drive, short-drive\n\n"
                      "Writes a sample card of dash-camera recordings into DIR: real H.264\n"
                      "clips (MP4, MOV, AVI) with the camera's GPS and G-sensor records.\n"
                      "--layout action writes an action camera's chaptered recordings\n"
                      "with a GPMF track (GPS5 at 18 Hz, GPS9 at 10 Hz in recording 0042,\n"
                      "ACCL at 200 Hz; the tunnel without a fix in recording 0043),\n"
                      "--layout dual-dated a dual camera's dated names with rear files\n"
                      "and an event folder: freeGPS boxes at 1 Hz in the front files but\n"
                      "the first, whose GPS is in its NMEA side file; rear files carry none.\n"
                      "--layout long-drive one drive of six 3-minute recordings with rear\n"
                      "files, each picture's frame number in a row of blocks across its middle;\n"
                      "--layout short-drive the same with three recordings of 10 s.\n"
                      "DIR must be missing, empty or an earlier sample card, which is replaced.\n"
                      "Needs ffmpeg (or KOLVEX_FFMPEG naming it).\n");
}

} // namespace

int main(int argc, char** argv) {
    // Help is recognised only as the single argument, so "DIR --help" is not help: its three
    // arguments are refused below.
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        PrintUsage(stdout);
        return 0;
    }
    using namespace kolvex::samplecard;
    SampleLayout layout = SampleLayout::Camera;
    bool known = true;
    // The layout option counts only as the first of exactly three arguments; an unknown name
    // clears known, while "camera" keeps the default and leaves known true.
    if (argc == 4 && !std::strcmp(argv[1], "--layout")) {
        if (!std::strcmp(argv[2], "action"))
            layout = SampleLayout::Action;
        else if (!std::strcmp(argv[2], "dual-dated"))
            layout = SampleLayout::DualDated;
        else if (!std::strcmp(argv[2], "long-drive"))
            layout = SampleLayout::LongDrive;
        else if (!std::strcmp(argv[2], "short-drive"))
            layout = SampleLayout::ShortDrive;
        else
            known = !std::strcmp(argv[2], "camera");
    }
    // DIR is argv[3] after "--layout LAYOUT" and argv[1] otherwise; with any other count the check
    // below stops before argv[next] is read.
    const int next = argc == 4 ? 3 : 1;
    // Refuses other argument counts, a four-argument form not led by --layout, an empty DIR, and a
    // DIR starting with '-' so that a misplaced option is never taken as a folder; 64 is the usual
    // usage-error status (EX_USAGE).
    if (!known || (argc != 2 && !(argc == 4 && !std::strcmp(argv[1], "--layout"))) ||
        argv[next][0] == '\0' || argv[next][0] == '-') {
        PrintUsage(stderr);
        return 64;
    }
    const char* folder = argv[next];
    try {
        // The time reported covers both planning and writing the card.
        const auto began = std::chrono::steady_clock::now();
        const CardPlan plan = PlanFor(layout);
        const auto written = WriteSampleCard(folder, plan);
        uint64_t total = 0;
        for (const auto& file : written) {
            // One row per written file: the path left-aligned in 28 columns, then the byte count
            // right-aligned in 9.
            std::printf("%-28s %9llu  %s\n", file.path.c_str(),
                        static_cast<unsigned long long>(file.bytes), file.description.c_str());
            total += file.bytes;
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        // Megabytes are decimal: 12,345,678 bytes print as 12.3 MB.
        std::printf("Wrote %zu files (%.1f MB) to %s in %.0f s.\n", written.size(),
                    static_cast<double>(total) / 1e6, folder, seconds);
        return 0;
    } catch (const std::exception& error) {
        // Any failure while planning or writing ends here with status 1, kept apart from the usage
        // status 64.
        std::fprintf(stderr, "kolvex-samplecard: %s\n", error.what());
        return 1;
    }
}
