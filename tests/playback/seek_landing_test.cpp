// Which time reports after a seek are the seek's own: a report of the time
// played before must not count, but the seek must never leave the player
// without any time, wherever it landed.
#include "seek_landing.h"

#include <gtest/gtest.h>

#include <vector>

namespace kolvex {
namespace {

struct Report {
    int64_t ms;
    int64_t media;
    bool stale;
};

TEST(SeekLanding, DropsTheTimePlayedBeforeTheSeekUntilItLands) {
    struct Case {
        const char* name;
        double rate;
        std::vector<Report> reports; // after a seek to 3 s of media 7
    };
    const Case cases[] = {
        {"the time before, then the landing and on",
         1.0,
         {{9200, 7, true}, {9450, 7, true}, {3000, 7, false}, {9700, 7, false}}},
        {"landed a little off the target", 1.0, {{3900, 7, false}, {9000, 7, false}}},
        {"another media's report is its own", 1.0, {{0, 8, false}, {9200, 7, false}}},
        {"at 4x the first report after the landing lies further on",
         4.0,
         {{9200, 7, true}, {6500, 7, false}}},
        {"landed far off: counts after eight reports",
         1.0,
         {{9200, 7, true},
          {9200, 7, true},
          {9200, 7, true},
          {9200, 7, true},
          {9200, 7, true},
          {9200, 7, true},
          {9200, 7, true},
          {9200, 7, true},
          {9200, 7, false},
          {9450, 7, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSeekLanding landing;
        EXPECT_FALSE(landing.IsStale(9200, 7)) << "no seek: every report counts";
        landing.Expect(3000, 7, c.rate);
        for (size_t i = 0; i < c.reports.size(); ++i) {
            const Report& r = c.reports[i];
            EXPECT_EQ(landing.IsStale(r.ms, r.media), r.stale) << "report " << i << ": " << r.ms;
        }
    }
}

} // namespace
} // namespace kolvex
