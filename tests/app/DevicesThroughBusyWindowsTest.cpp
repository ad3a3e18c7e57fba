// Both devices playing at real time, on their own clocks, into the real main window while the
// windows keep the user-interface thread busy, and while a device is unplugged and plugged back:
// every sounding is logged once with the fix that arrived last before it, and a device that
// comes back is read again by itself. When the whole program is held (its readers too), no
// sounding of the backlog is logged at a fix that came after it.
#include "MainWindowSurvey.h"

#include "app/main_window/TStatusBar.h"
#include "app/survey_windows/TfRealtime.h"
#include "canvas/MapDisplaySettings.h"
#include "platform/EventLog.h"
#include "positioning/gnss/SerialArrivals.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HeldReaders.h"
#include "tests/support/TerminalTaker.h"

#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QToolButton>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <set>
#include <thread>
#include <tuple>

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr auto StepTime = std::chrono::milliseconds(50);
// A receiver epoch is two 50 ms steps; three seconds are sixty steps.
constexpr size_t StepsInThreeSeconds = 60;

std::string Listed(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += "\n  " + line;
    return text;
}

// A DXF of R12 lines, at least `bytes` long, written in well under a second.
void WriteBigDxf(const std::string& path, size_t bytes) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  0\nENDSEC\n"
               "  0\nSECTION\n  2\nENTITIES\n",
               file);
    size_t written = 0;
    char entity[256];
    for (long i = 0; written < bytes; ++i) {
        const double x = 500000 + double(i % 10000), y = 4500000 + double(i / 10000);
        const int n = std::snprintf(entity, sizeof entity,
                                    "  0\nLINE\n  8\nBIG\n 10\n%.6f\n 20\n%.6f\n 30\n0.0\n"
                                    " 11\n%.6f\n 21\n%.6f\n 31\n0.0\n",
                                    x, y, x + 1.5, y + 2.5);
        std::fwrite(entity, 1, size_t(n), file);
        written += size_t(n);
    }
    std::fputs("  0\nENDSEC\n  0\nEOF\n", file);
    ASSERT_EQ(std::fclose(file), 0);
}

class DevicesAtWork : public MainWindowSurvey {
protected:
    // The terminals the player writes to; null while a device is unplugged.
    std::atomic<PseudoTerminal*> gnssEnd{&receiver};
    std::atomic<PseudoTerminal*> sounderEnd{&echoSounder};

    // When set, the player writes a device's next lines only once the program's reader has
    // taken the ones before (or after 2 s): a player that falls behind its clock under load
    // writes several steps at once, and then no reader can tell which of them came first.
    std::shared_ptr<SerialArrivalQueue> readersOf;
    // The player's account of one device's reader, on the player's thread.
    struct Pacing {
        uint64_t written = 0; // bytes the reader is to have taken
        // Since a plug-back, until the reader takes the new device's first bytes: what the
        // device sends before the program opens it is dropped by the open, and is not waited
        // for. The reader's count at the plug-back.
        std::optional<uint64_t> replugged;
        std::string stopped; // why the player no longer waits: the reader took nothing for 2 s
    };
    Pacing pacing[2];

    // On the player's thread, when the device of `source` (0 the receiver, 1 the sounder) has
    // been plugged back.
    void pluggedBack(int source) {
        if (readersOf)
            pacing[source].replugged = readersOf->pushedBytes(source);
    }

    // While the readers are held, the player waits for none of them, and a device's lines that
    // its terminal has no room for are lost whole, as a device's are: the steps whose soundings
    // were not sent.
    std::atomic<bool> readersHeld{false};
    std::set<size_t> soundingsLostAt;
    // Bytes of each device the terminal took, by when.
    std::mutex writtenMutex;
    std::vector<std::pair<SteadyClock::time_point, uint64_t>> writtenAt[2];

    // What the player had written to the device by `when`.
    uint64_t writtenBy(int source, SteadyClock::time_point when) {
        std::lock_guard lock(writtenMutex);
        uint64_t bytes = 0;
        for (const auto& [at, total] : writtenAt[source])
            if (at <= when)
                bytes = total;
        return bytes;
    }

    // Plays the scripts at real time on a thread of its own, as devices on a boat do whether
    // the program reads them or not (what finds a terminal full is lost), while the program's
    // event loop runs. `beforeStep`, on the player's thread, may unplug and plug back.
    void play(const SurveyScripts& scripts,
              const std::function<void(size_t step)>& beforeStep = {}) {
        QEventLoop loop;
        const auto begin = SteadyClock::now();
        std::thread player([&] {
            // The receiver's port opens first: it is the arrivals' first source.
            size_t step = 0;
            uint64_t sent[2] = {0, 0};
            // Bytes written since the readers were held: well within what a terminal holds
            // unread, so no line is torn.
            constexpr uint64_t HeldRoom = 6000;
            uint64_t writtenHeld[2] = {0, 0};
            const auto send = [&](PseudoTerminal* terminal, int source, const std::string& bytes) {
                if (!terminal)
                    return true;
                const bool held = readersHeld.load();
                if (!held)
                    writtenHeld[source] = 0;
                else if (writtenHeld[source] + bytes.size() > HeldRoom)
                    return false;
                if (!terminal->write(bytes, 0))
                    return false;
                writtenHeld[source] += held ? bytes.size() : 0;
                sent[source] += bytes.size();
                {
                    std::lock_guard lock(writtenMutex);
                    writtenAt[source].emplace_back(SteadyClock::now(), sent[source]);
                }
                Pacing& paced = pacing[source];
                if (!readersOf || !paced.stopped.empty())
                    return true;
                const uint64_t before = readersOf->pushedBytes(source);
                if (paced.replugged) {
                    if (before == *paced.replugged)
                        return true;
                    paced.replugged.reset();
                    paced.written = before;
                    return true;
                }
                paced.written += bytes.size();
                // While the readers are held nothing is taken: the backlog is waited for after.
                if (held)
                    return true;
                const auto deadline = SteadyClock::now() + std::chrono::seconds(2);
                while (readersOf->pushedBytes(source) < paced.written &&
                       SteadyClock::now() < deadline && !readersHeld.load())
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                const uint64_t taken = readersOf->pushedBytes(source);
                if (taken >= paced.written || readersHeld.load())
                    return true;
                // Bytes the reader will never take (read by another opener of the terminal)
                // must not hold every later line 2 s: a slow reader costs one wait, and one that
                // takes nothing at all is no longer waited for.
                if (taken == before)
                    paced.stopped = "the program's reader took none of the " +
                                    std::to_string(bytes.size()) + " bytes of step " +
                                    std::to_string(step) + " in 2 s";
                paced.written = taken;
                return true;
            };
            for (; step < scripts.steps.size(); ++step) {
                std::this_thread::sleep_until(begin + step * StepTime);
                if (beforeStep)
                    beforeStep(step);
                const SurveyStep& lines = scripts.steps[step];
                if (!lines.gnssLines.empty())
                    send(gnssEnd.load(), 0, DeviceBytes(lines.gnssLines));
                if (!send(sounderEnd.load(), 1, DeviceBytes(lines.sounderLines)))
                    soundingsLostAt.insert(step);
            }
            QMetaObject::invokeMethod(
                &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
        });
        loop.exec();
        player.join();
    }

    // Sends a last line from each device and waits until the program has handled both: every
    // line played before them has then been handled.
    bool handledToTheEnd() {
        if (!gnssEnd.load()->write("$GPTXT,01,01,02,END\r\n") ||
            !sounderEnd.load()->write("END\r\n"))
            return false;
        return WaitUntil(
            [&] { return lastGnssLine == "$GPTXT,01,01,02,END" && lastSounderLine == "END"; },
            60000);
    }

    // What the windows show of the receiver, sampled on the user-interface thread.
    struct Shown {
        bool fix = false; // the map's status box or the realtime window show one
        bool red = false; // the realtime window's GNSS box
        QString ports;    // the status bar's panel of ports gone
    };
    static Shown shownNow() {
        Shown shown;
        shown.fix = CurrentFixQuality != 0 || OverlayStatusText.rfind("No Fix", 0) != 0 ||
                    (fRealtime && fRealtime->Fixed->text() != QStringLiteral("0"));
        shown.red = fRealtime &&
                    fRealtime->GPSGroupBox->palette().color(QPalette::Window) == QColor(255, 0, 0);
        shown.ports = FNav->sStatusBar->PanelText(TFNav::kPortTroublePanel);
        return shown;
    }

    // The windows hold the thread once, in the middle of the survey: a handler that keeps it
    // `holdMs`, or a big DXF imported from the menu.
    void surveyThroughABusySpell(int holdMs, bool importDxf) {
        QTemporaryDir files;
        const std::string dxf = files.path().toStdString() + "/big.dxf";
        if (importDxf)
            WriteBigDxf(dxf, 100u << 20);
        startSurvey(20, false, true);
        if (HasFatalFailure())
            return;

        SurveyScriptOptions options;
        options.seed = 41;
        options.steps = int(40 + (holdMs + 3000) / 50);
        if (importDxf)
            options.steps = 40 + 20 * 25; // the import's time, and more
        const SurveyScripts scripts = GenerateSurveyScripts(options);
        readersOf = FNav->ZGPS1->Arrivals->Queue();
        bool busyEnded = false;
        // What the readers had taken when the thread was let go, against what the devices had
        // sent a second before: they read while it was held.
        uint64_t taken[2] = {0, 0}, sentBefore[2] = {0, 0};
        // From inside: the devices' readers go on while the thread is held.
        QTimer::singleShot(std::chrono::milliseconds(2000), FNav, [&] {
            if (importDxf) {
                TestEnvironment::dialogs().answerFile(QString::fromStdString(dxf));
                FNav->Import1->trigger();
            } else {
                const auto until = SteadyClock::now() + std::chrono::milliseconds(holdMs);
                while (SteadyClock::now() < until)
                    std::this_thread::sleep_until(until);
            }
            const auto aSecondAgo = SteadyClock::now() - std::chrono::seconds(1);
            for (int source = 0; source < 2; ++source) {
                taken[source] = readersOf->pushedBytes(source);
                sentBefore[source] = writtenBy(source, aSecondAgo);
            }
            busyEnded = true;
        });
        play(scripts);
        ASSERT_TRUE(busyEnded);
        for (int source = 0; source < 2; ++source)
            EXPECT_GE(taken[source], sentBefore[source])
                << "the reader of source " << source << " stopped while the thread was held";
        for (const auto& [name, port, source] :
             {std::tuple{"receiver", FNav->ZGPS1, 0}, std::tuple{"sounder", FNav->ZSENSOR, 1}}) {
            ASSERT_TRUE(pacing[source].stopped.empty())
                << name << ": " << pacing[source].stopped << "; port connected " << port->Connected
                << ", " << port->LastError << "\n"
                << ReadWholeFile(EventsLogPath()).value_or("");
        }
        if (importDxf)
            EXPECT_NE(ReadWholeFile(EventsLogPath()).value_or("").find("Imported DXF: " + dxf),
                      std::string::npos)
                << shownMessages();
        ASSERT_TRUE(handledToTheEnd());
        FNav->RealtimeClick();
        EXPECT_EQ(FNav->ZGPS1->DroppedLines(), 0u);
        EXPECT_EQ(FNav->ZSENSOR->DroppedLines(), 0u);
        const std::vector<std::string> faults = checkLogs(scripts, 1);
        EXPECT_TRUE(faults.empty()) << Listed(faults);
    }

    // The whole program held for `holdMs` from inside, its readers with it (a stopped or
    // suspended program), while both devices play on: then the readers take what waited in the
    // terminals at once, `firstSource`'s before the other's (whichever runs first). No row lies
    // more than one receiver epoch from where its sounding was measured; the soundings of the
    // backlog are counted as not logged, and the hold is told once, with how long it lasted.
    void surveyThroughAHold(int holdMs, int firstSource) {
        startSurvey(20, false, true);
        if (HasFatalFailure())
            return;
        SurveyScriptOptions options;
        options.seed = 47;
        constexpr size_t HoldStep = 60;
        const size_t releaseStep = HoldStep + size_t(holdMs / 50);
        options.steps = int(releaseStep + 80);
        const SurveyScripts scripts = GenerateSurveyScripts(options);
        readersOf = FNav->ZGPS1->Arrivals->Queue();
        std::unique_ptr<HeldReaders> held;
        play(scripts, [&](size_t step) {
            if (step == HoldStep) {
                held = std::make_unique<HeldReaders>();
                readersHeld = true;
                held->holding(2);
            } else if (step == releaseStep) {
                held->release(firstSource);
                WaitUntilWithoutEvents([&] {
                    return readersOf->pushedBytes(firstSource) >=
                           writtenBy(firstSource, SteadyClock::now());
                });
                held.reset();
                readersHeld = false;
            }
        });
        ASSERT_FALSE(held);
        ASSERT_TRUE(handledToTheEnd());
        FNav->RealtimeClick();

        // The script as the devices sent it: without the soundings their terminal had no room
        // for while the readers were held.
        SurveyScripts sent = scripts;
        sent.soundings.clear();
        SurveyStepGenerator generator(options);
        SurveyStep step;
        SurveyScripts record;
        size_t heldSoundings = 0; // sent while the readers were held
        for (size_t i = 0;; ++i) {
            const size_t first = record.soundings.size();
            if (!generator.next(step, &record))
                break;
            if (soundingsLostAt.count(i))
                continue;
            for (size_t k = first; k < record.soundings.size(); ++k) {
                sent.soundings.push_back(record.soundings[k]);
                heldSoundings += i >= HoldStep && i < releaseStep;
            }
        }
        ASSERT_EQ(record.soundings.size(), scripts.soundings.size());
        ASSERT_GT(heldSoundings, 20u);
        const std::vector<std::string> faults = checkLogs(sent, 1);
        EXPECT_TRUE(faults.empty()) << Listed(faults);
        EXPECT_GE(FNav->Acquisition->Core().SoundingsNotLogged(), heldSoundings);

        const std::string events = ReadWholeFile(EventsLogPath()).value_or("");
        const std::regex told("The program was held for ([0-9]+\\.[0-9]) s");
        std::vector<double> holds;
        for (auto it = std::sregex_iterator(events.begin(), events.end(), told);
             it != std::sregex_iterator(); ++it)
            holds.push_back(std::stod((*it)[1].str()));
        ASSERT_EQ(holds.size(), 1u) << events;
        EXPECT_GE(holds[0], holdMs / 1000.0 - 0.5);
        EXPECT_LE(holds[0], holdMs / 1000.0 + 3);
    }

    // The device is unplugged for two seconds, then a new one appears at the same path. While it
    // is gone, new terminals are taken as other programs on the machine take them: the one the
    // device had is soon someone else's, and the program must not take it for the device.
    void unplugAndPlugBack(bool receiverGoes) {
        startSurvey(20, true, true);
        if (HasFatalFailure())
            return;
        TTavrinSerialGPS* port = receiverGoes ? FNav->ZGPS1 : FNav->ZSENSOR;
        PseudoTerminal& device = receiverGoes ? receiver : echoSounder;
        std::atomic<PseudoTerminal*>& end = receiverGoes ? gnssEnd : sounderEnd;

        SurveyScriptOptions options;
        options.seed = 43;
        options.steps = 200;
        const SurveyScripts scripts = GenerateSurveyScripts(options);
        readersOf = FNav->ZGPS1->Arrivals->Queue();
        constexpr size_t UnplugStep = 60, PlugStep = 100;
        std::unique_ptr<TerminalTaker> taker;
        std::atomic<long> unpluggedAt{-1}, pluggedAt{-1};
        std::atomic<bool> pluggingBack{false};

        // What the windows showed while the port was closed after the loss.
        std::vector<Shown> whileGone;
        bool lossSeen = false, backBeforePlugged = false;
        QTimer sampler;
        sampler.setInterval(50);
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            if (port->Connected) {
                if (lossSeen) {
                    backBeforePlugged = !pluggingBack;
                    sampler.stop();
                }
                return;
            }
            lossSeen = true;
            whileGone.push_back(shownNow());
        });
        sampler.start();
        play(scripts, [&](size_t step) {
            if (step == UnplugStep) {
                end = nullptr;
                unpluggedAt = msOfDay(Clock::now());
                const std::string freed = device.devicePath();
                device.hangUp();
                taker = std::make_unique<TerminalTaker>(freed);
            } else if (step == PlugStep) {
                pluggingBack = true;
                taker.reset();
                device.plugBack();
                pluggedAt = msOfDay(Clock::now());
                pluggedBack(receiverGoes ? 0 : 1);
                end = &device;
            }
        });
        sampler.stop();
        ASSERT_TRUE(handledToTheEnd()) << "the device plugged back is read; " << port->Connected
                                       << " " << port->LastError << "\n"
                                       << ReadWholeFile(EventsLogPath()).value_or("");
        EXPECT_TRUE(port->Connected);
        EXPECT_FALSE(backBeforePlugged) << "the port opened another terminal while unplugged:\n"
                                        << ReadWholeFile(EventsLogPath()).value_or("");
        FNav->RealtimeClick();

        // Shown as gone while it was: no fix, the box red, the port named in the status bar.
        ASSERT_FALSE(whileGone.empty());
        if (receiverGoes) {
            for (const Shown& shown : whileGone) {
                EXPECT_FALSE(shown.fix);
                EXPECT_TRUE(shown.red);
            }
        }
        EXPECT_TRUE(whileGone.back().ports.contains(QStringLiteral("COM")))
            << whileGone.back().ports.toStdString();
        EXPECT_TRUE(whileGone.back().ports.contains(QStringLiteral("went away")));
        EXPECT_TRUE(FNav->sStatusBar->PanelText(TFNav::kPortTroublePanel).isEmpty());
        const std::string events = ReadWholeFile(EventsLogPath()).value_or("");
        if (receiverGoes) {
            EXPECT_NE(events.rfind("Connected to GPS on COM"),
                      events.find("Connected to GPS on COM"))
                << "the return is said: " << events;
        } else {
            EXPECT_NE(events.find("Sounder port lost: COM"), std::string::npos) << events;
            EXPECT_NE(events.find("Sounder connected again on COM"), std::string::npos) << events;
        }

        // No row in the gap, and rows again within 3 s of the device's first line back.
        const std::vector<long> times = rowTimes();
        ASSERT_FALSE(times.empty());
        long firstBack = -1;
        for (const long time : times) {
            EXPECT_FALSE(time > unpluggedAt + 100 && time < pluggedAt) << time;
            if (time >= pluggedAt && firstBack < 0)
                firstBack = time;
        }
        ASSERT_GE(firstBack, 0) << "no row after the device came back";
        EXPECT_LE(firstBack - pluggedAt, 3000);
        if (receiverGoes) {
            const std::vector<std::string> faults = checkLogs(scripts, 1);
            EXPECT_TRUE(faults.empty()) << Listed(faults);
        }
    }
};

TEST_F(DevicesAtWork, SoundingsOfAThreeSecondBusySpellAreLoggedWithTheFixesBeforeThem) {
    surveyThroughABusySpell(3000, false);
}

TEST_F(DevicesAtWork, SoundingsOfATwentySecondBusySpellAreAllLoggedWithTheFixesBeforeThem) {
    surveyThroughABusySpell(20000, false);
}

TEST_F(DevicesAtWork, SoundingsDuringTheImportOfABigDxfAreAllLoggedWithTheFixesBeforeThem) {
    surveyThroughABusySpell(0, true);
}

// The receiver's port is the arrivals' first source, the sounder's the second.
TEST_F(DevicesAtWork, AProgramHeldFiveSecondsLogsNoSoundingOfItsBacklogAtALaterFix) {
    surveyThroughAHold(5000, 0);
}

TEST_F(DevicesAtWork, AProgramHeldThirtySecondsLogsNoSoundingOfItsBacklogAtALaterFix) {
    surveyThroughAHold(30000, 0);
}

TEST_F(DevicesAtWork, AProgramHeldWhoseSounderIsReadFirstLogsNoSoundingOfItsBacklog) {
    surveyThroughAHold(5000, 1);
}

TEST_F(DevicesAtWork, AReceiverUnpluggedAndPluggedBackIsShownGoneAndReadAgainByItself) {
    unplugAndPlugBack(true);
}

TEST_F(DevicesAtWork, ASounderUnpluggedAndPluggedBackIsToldAndReadAgainByItself) {
    unplugAndPlugBack(false);
}

} // namespace
