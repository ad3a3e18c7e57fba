// The survey soak: the generated survey played through pseudo-terminals into the real main
// window, shown and painting, with the map ticking, by devices paced by their own clock for
// SOAK_MINUTES simulated minutes (default 10) at SOAK_SPEEDUP times real time (default 10:
// receiver epochs every 10 ms, soundings every 5 ms; 1 is real time). No sounding may be lost,
// and the memory may not grow with the hours surveyed.
//
// Run by its own test name (SurveySoakTenMinutes, label "soak") within the suite, and by
// `make soak` for an hour or more; the figures go to the standard output. Beside the resident
// size they give the heap's live allocations (what the map holds of the day: track, labels)
// and the freed memory the heap keeps, which tells a growing container from the allocator.
//
// Memory is judged by its growth over the later half of the run, once the caches and the heaps
// have filled: a leak is a slope, a cache is a step. Each rate is the median of the rates
// between pairs of samples, which a step within the span sways little. The heap's live
// allocations are taken at the rate of the whole half. The resident size is taken at the
// smaller rate of the half's two quarters: a leak grows in both, while a step lies in one.
//
// The step seen now and then: the anonymous resident size rises once by the size of the map's
// back buffer (1240 x 688 pixels of four bytes here: 3.3 MB) and stays flat after it. While the
// map follows the vessel it pans at every tick and each frame is painted straight: the buffer,
// allocated at the map's size, is never drawn, so the system has given it no pages yet. The
// first paint that finds the map still (the depth readout changed between two ticks, which a
// loaded machine brings about at any time of the run) draws the buffer, and its pages become
// resident for good. Measured by forcing such a paint: the anonymous resident size rose by
// 3,280 kB at once, all of it in the buffer's own mapping.
//
// The map rightly keeps the day's track and depth labels, so the memory may grow by what each
// of them costs, and their number is bounded by what the run should keep: a track shape each
// time the vessel has moved the track distance, a label each time it has moved the label
// spacing, counted over the distance the generated fixes run. The heap's live allocations are
// held to a margin that a leak of one small block a sounding (32 bytes with the heap's own)
// outgrows within ten simulated minutes, of 12,000 soundings; the resident size, which also
// moves with the allocator and the pages painting touches, to a wider one.
#include "MainWindowSurvey.h"

#include "platform/ProcessMemory.h"
#include "survey/GeodeticSnapshot.h"
#include "tools/surveysim/ExampleDatum.h"

#include "canvas/RenderPlan.h"
#include "map_view/TTavrinCanvas.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/PaintCounter.h"
#include "tests/support/SanitizerBuild.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

namespace {

using SteadyClock = std::chrono::steady_clock;

int EnvironmentNumber(const char* name, int defaultValue, int low, int high) {
    const char* text = std::getenv(name);
    if (!text || !*text)
        return defaultValue;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*end || value < low || value > high) {
        ADD_FAILURE() << name << "=" << text << " is not a whole number from " << low << " to "
                      << high;
        return defaultValue;
    }
    return int(value);
}

// What a retained track shape or depth label may cost (the shape, its vertices and its place in
// the store; the label and the spare room of the vector that grows by doubling): measured at
// about 190 bytes each over a day.
constexpr double BytesPerRetainedMapItem = 256;
// Beside what the map keeps, over the later half of the run: the heap's live allocations (a
// sound program's grow by about 350 kB over the later half of ten minutes, as the painting's
// caches of texts and their ink fill up once the vessel runs back past its earlier labels; a
// leak of 32 bytes a sounding adds about 250 kB to that), and the anonymous resident size.
constexpr double HeapMarginKb = 448;
constexpr double ResidentMarginKb = 1024;
// Metres between track points as the soak's navigation settings give them.
constexpr int TrackDistanceMetres = 20;
// What the map may keep beyond the distance run over the track distance or the label spacing:
// the vessel's reference point swings about the antenna at the turns, and each spell without
// a position starts a new chain of track.
constexpr double MapItemSlack = 0.1;
constexpr long MapItemSlackCount = 5;

struct RssSample {
    double seconds;
    // The anonymous resident size; the pages of files beside it, for the report.
    long kilobytes;
    long fileKilobytes;
    HeapFigures heap;
    // Track shapes and depth labels the map holds (every shape of the store counts).
    long retainedMapItems;
};

RssSample SampleNow(double seconds, const CanvasModel& map) {
    return {seconds, ProcessStatusKb("RssAnon"), ProcessStatusKb("RssFile"), HeapUsage(),
            long(map.ShapeCount) + long(map.DepthLabels.size())};
}

long Resident(const RssSample& s) {
    return s.kilobytes;
}
long ResidentFilePages(const RssSample& s) {
    return s.fileKilobytes;
}
long HeapInUse(const RssSample& s) {
    return s.heap.inUseKb;
}
long HeapFreeHeld(const RssSample& s) {
    return s.heap.freeHeldKb;
}
long RetainedMapItems(const RssSample& s) {
    return s.retainedMapItems;
}

// The median of the samples taken from `from` to `to` seconds: a screenshot's buffers, freed
// a moment later, do not count as growth.
double MedianOf(const std::vector<RssSample>& samples, double from, double to,
                long (*figure)(const RssSample&) = Resident) {
    std::vector<long> values;
    for (const RssSample& s : samples)
        if (s.seconds >= from && s.seconds <= to)
            values.push_back(figure(s));
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values.size() % 2 ? double(values[values.size() / 2])
                             : (values[values.size() / 2 - 1] + values[values.size() / 2]) / 2.0;
}

// The growth rate of a figure, in its units a second, over the samples from `from` to `to`
// seconds: the median of the rates between every two of them (at most a thousand, evenly
// taken), which a one-off step within the span moves by at most the few rates across it.
double GrowthRate(const std::vector<RssSample>& samples, double from, double to,
                  long (*figure)(const RssSample&)) {
    std::vector<const RssSample*> span;
    for (const RssSample& s : samples)
        if (s.seconds >= from && s.seconds <= to)
            span.push_back(&s);
    const size_t stride = span.size() / 1000 + 1;
    std::vector<const RssSample*> taken;
    for (size_t i = 0; i < span.size(); i += stride)
        taken.push_back(span[i]);
    std::vector<double> rates;
    for (size_t i = 0; i < taken.size(); ++i)
        for (size_t j = i + 1; j < taken.size(); ++j)
            if (taken[j]->seconds > taken[i]->seconds)
                rates.push_back(double(figure(*taken[j]) - figure(*taken[i])) /
                                (taken[j]->seconds - taken[i]->seconds));
    if (rates.empty())
        return 0;
    std::nth_element(rates.begin(), rates.begin() + rates.size() / 2, rates.end());
    return rates[rates.size() / 2];
}

// The growth over the later half of a run of `played` seconds, at the rate of its whole.
double LaterHalfGrowth(const std::vector<RssSample>& samples, double played,
                       long (*figure)(const RssSample&)) {
    return GrowthRate(samples, played / 2, played, figure) * played / 2;
}

// The same, at the smaller rate of its two quarters: a one-off step lies in one of them.
double LaterHalfGrowthPastAStep(const std::vector<RssSample>& samples, double played,
                                long (*figure)(const RssSample&)) {
    const double third = GrowthRate(samples, played / 2, played * 3 / 4, figure);
    const double fourth = GrowthRate(samples, played * 3 / 4, played, figure);
    return std::min(third, fourth) * played / 2;
}

// The distance the fixes run, on the map's grid.
double DistanceRun(const SurveyScripts& scripts) {
    const GridProjector projector(*GeodeticSnapshot::Take(ExampleLocalDatum()));
    double metres = 0;
    std::optional<GridPosition> last;
    for (const ScriptFix& fix : scripts.fixes) {
        const auto here = projector.project(fix.latitude, fix.longitude, fix.altitude);
        if (!here)
            continue;
        if (last)
            metres += std::hypot(here->Easting - last->Easting, here->Northing - last->Northing);
        last = here;
    }
    return metres;
}

class SurveySoak : public MainWindowSurvey {};

} // namespace

TEST_F(SurveySoak, NoSoundingIsLostAndMemoryStaysFlatWhileTheMapTicksAndPaints) {
    const int minutes = EnvironmentNumber("SOAK_MINUTES", 10, 1, 7 * 24 * 60);
    const int speedup = EnvironmentNumber("SOAK_SPEEDUP", 10, 1, 50);
    const auto stepPeriod = std::chrono::microseconds(50000 / speedup);
    SurveyScriptOptions options;
    options.seed = 19;
    options.steps = options.leadInSteps + minutes * 60 * 20;

    // The expectation first (fixes and soundings, a few MB an hour, all touched before the
    // run); the lines are made again step by step while they are played.
    SurveyScripts expected;
    {
        SurveyStepGenerator generator(options);
        SurveyStep step;
        while (generator.next(step, &expected)) {
        }
    }

    startSurvey(TrackDistanceMetres);
    if (HasFatalFailure())
        return;
    // The window at its working size and painted once before the devices start: the frame
    // buffers it needs are there from the first second, as on a boat. The map shows 200 m
    // across, as when steering a line, and follows the vessel: labels and track scroll past.
    FNav->resize(1280, 800);
    WorldView view;
    view.Left = 0;
    view.Right = 200;
    view.Bottom = 0;
    view.Top = 125;
    FNav->fcad->SetView(view);
    FNav->fcad->Refresh();
    RunEventsFor(500);
    PaintCounter paints;
    FNav->fcad->installEventFilter(&paints);

    std::vector<RssSample> samples;
    const auto begin = SteadyClock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(SteadyClock::now() - begin).count();
    };
    QEventLoop loop;
    QTimer sampler;
    // A hundred samples or more, at most one a second.
    const double seconds = minutes * 60.0 / speedup;
    sampler.setInterval(std::clamp(int(seconds * 10), 50, 1000));
    QObject::connect(&sampler, &QTimer::timeout,
                     [&] { samples.push_back(SampleNow(elapsed(), *FNav->fcad)); });

    // The two devices on one clock: step i is written at begin + i * period, receiver first;
    // a device that falls behind (the program not reading) catches up without skipping.
    std::string playerFault;
    std::thread player([&] {
        SurveyStepGenerator generator(options);
        SurveyStep step;
        for (int i = 0; generator.next(step); ++i) {
            std::this_thread::sleep_until(begin + i * stepPeriod);
            if (!step.gnssLines.empty() && !receiver.write(DeviceBytes(step.gnssLines), 30000)) {
                playerFault =
                    "the receiver's lines were not taken for 30 s at step " + std::to_string(i);
                break;
            }
            if (!echoSounder.write(DeviceBytes(step.sounderLines), 30000)) {
                playerFault =
                    "the sounder's lines were not taken for 30 s at step " + std::to_string(i);
                break;
            }
        }
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    samples.push_back(SampleNow(0, *FNav->fcad));
    sampler.start();
    loop.exec();
    sampler.stop();
    player.join();
    const double played = elapsed();
    samples.push_back(SampleNow(played, *FNav->fcad));
    ASSERT_EQ(playerFault, "");

    // Everything sent is handled before the run stops.
    ASSERT_TRUE(receiver.write("$GPTXT,SOAK,END\r\n") && echoSounder.write("SOAK END\r\n"));
    ASSERT_TRUE(WaitUntil(
        [&] { return lastGnssLine == "$GPTXT,SOAK,END" && lastSounderLine == "SOAK END"; }, 60000));
    const uint64_t ticks = mapTicks;
    ASSERT_TRUE(WaitUntil([&] { return mapTicks > ticks; }));
    const int trackPieces = trackShapes();
    const size_t depthLabels = FNav->fcad->DepthLabels.size();
    const uint64_t notLogged = FNav->Acquisition->Core().SoundingsNotLogged();
    FNav->RealtimeClick();
    ASSERT_FALSE(FNav->Acquisition->Running());

    // The program reads the two ports one after the other: a sounding may take a fix read a
    // little before or after the one written last before it. Five seconds either side is far
    // beyond any read delay of a working program, and still no far or malformed position.
    const int epochMs = 100 / speedup;
    const int slack = 5000 / std::max(epochMs, 1);
    const auto faults = checkLogs(expected, slack);
    for (const std::string& fault : faults)
        ADD_FAILURE() << fault;

    const double tenth = played / 10;
    const double growth = LaterHalfGrowthPastAStep(samples, played, Resident);
    const double heapGrowth = LaterHalfGrowth(samples, played, HeapInUse);
    const double retainedGrowth =
        MedianOf(samples, played - tenth, played, RetainedMapItems) -
        MedianOf(samples, played / 2, played / 2 + tenth, RetainedMapItems);
    const double mapAllowanceKb = std::max(retainedGrowth, 0.0) * BytesPerRetainedMapItem / 1024;
    const double heapBound = HeapMarginKb + mapAllowanceKb;
    const double residentBound = ResidentMarginKb + mapAllowanceKb;
    // What the map should keep for the distance run (the labels beyond the list's cap go).
    const double distanceRun = DistanceRun(expected);
    const double labelSpacing = FNav->fcad->LabelSpacing;
    const long trackBound =
        long(distanceRun / TrackDistanceMetres * (1 + MapItemSlack)) + MapItemSlackCount;
    const long labelBound =
        std::min(long(distanceRun / labelSpacing * (1 + MapItemSlack)) + MapItemSlackCount,
                 long(RenderLimits::MaxLabels));
    long peak = 0;
    for (const RssSample& s : samples)
        peak = std::max(peak, s.kilobytes);
    std::printf(
        "soak: %d simulated minutes at %dx in %.1f s; %zu fixes, %zu soundings "
        "(%zu malformed receiver and %zu malformed sounder lines)\n"
        "soak: logged %zu, not logged for want of a position %llu, lost %s\n"
        "soak: %llu map ticks, %llu paints; %.0f m run: %d track shapes (at most %ld), "
        "%zu depth labels (at most %ld at %.0f m spacing)\n"
        "soak: RSS (anonymous) median first tenth %.0f kB, last tenth %.0f kB, peak %ld kB "
        "(%zu samples)\n"
        "soak: over the later half the map kept %.0f more track shapes and labels (%.0f kB at "
        "%.0f bytes each); anonymous RSS grew %.0f kB (bound %.0f kB), heap grew %.0f kB (bound "
        "%.0f kB)\n",
        minutes, speedup, played, expected.fixes.size(), expected.soundings.size(),
        expected.malformedGnssLines, expected.malformedSounderLines,
        expected.soundings.size() - size_t(notLogged), (unsigned long long)notLogged,
        faults.empty() ? "none" : "SEE FAULTS", (unsigned long long)mapTicks,
        (unsigned long long)paints.paints, distanceRun, trackPieces, trackBound, depthLabels,
        labelBound, labelSpacing, MedianOf(samples, 0, tenth),
        MedianOf(samples, played - tenth, played), peak, samples.size(), retainedGrowth,
        mapAllowanceKb, BytesPerRetainedMapItem, growth, residentBound, heapGrowth, heapBound);
    struct Figure {
        const char* caption;
        long (*of)(const RssSample&);
    };
    for (const Figure& figure :
         {Figure{"RSS anonymous (kB)", Resident}, Figure{"RSS of files (kB)", ResidentFilePages},
          Figure{"heap in use (kB)", HeapInUse}, Figure{"heap freed but held (kB)", HeapFreeHeld},
          Figure{"track shapes and labels", RetainedMapItems}}) {
        std::printf("soak: %s median by tenth of the run:", figure.caption);
        for (int k = 0; k < 10; ++k)
            std::printf(" %.0f", MedianOf(samples, k * tenth, (k + 1) * tenth, figure.of));
        std::printf("\n");
    }
    std::fflush(stdout);
    EXPECT_GT(paints.paints, uint64_t(played)) << "the map painted while the survey ran";
    // The track is drawn, at least half as often as the distance asks (a chain starts anew
    // after each spell without a position), and not more often than it asks.
    EXPECT_GT(trackPieces, long(distanceRun / TrackDistanceMetres / 2));
    EXPECT_LE(trackPieces, trackBound);
    EXPECT_GT(depthLabels, 0u);
    EXPECT_LE(long(depthLabels), labelBound);
    if (!MemoryIsInstrumented) {
        EXPECT_LT(growth, residentBound) << "the anonymous RSS grew over the later half of the run";
        EXPECT_LT(heapGrowth, heapBound)
            << "the heap's live allocations grew over the later half of the run";
    }
}
