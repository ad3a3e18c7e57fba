#pragma once

#include "positioning/gnss/NmeaFix.h"
#include "positioning/gnss/ReceiverLineVerdict.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Turns the NMEA 0183 sentences a port receives into the values of its NmeaFix: GGA gives the
// position, altitude, fix quality and satellites; RMC and VTG give speed and course. Any talker
// is accepted; every other type (proprietary "$P..." sentences included) changes nothing.
//
// What a line says is its verdict (JudgeReceiverLine), the same one the acquisition's line
// handler reads: a position on a moving boat must never jump because of a damaged line, and a
// line refused there (see ReceiverRefusal) changes nothing here either; only damage is counted.
// Empty fields are not damage: an empty position (both coordinates empty) reads as 0, 0. A GGA
// with fix quality 0 gives no position: it leaves latitude, longitude and altitude as they were
// and raises nothing, whatever its position fields hold, and its quality 0 is taken, so the
// position kept is no longer a fix. RMC gives no position in any case.
class NmeaParser {
public:
    using PositionChanged =
        std::function<void(long double latitude, long double longitude, long double altitude)>;
    using SpeedChanged = std::function<void(long double speedKmh)>;

    enum class Outcome {
        Applied,       // a known sentence was read (it may have changed nothing)
        Ignored,       // not a sentence this parser reads, or no sentence at all; no damage
        ChecksumError, // present and wrong
        Refused        // refused for any other reason
    };

    // The parser writes into `fix`, which must outlive it.
    explicit NmeaParser(NmeaFix& fix);

    // Raised when latitude, longitude or altitude changed, after fix quality and satellites
    // were stored.
    PositionChanged onPositionChanged;
    // Raised when the speed changed; for RMC before its course is stored.
    SpeedChanged onSpeedChanged;

    // Applies the verdict of one line.
    Outcome Apply(const ReceiverLineVerdict& verdict);
    // Judges one trimmed line and applies its verdict.
    Outcome DispatchSentence(std::string_view line);

    uint64_t checksumErrors() const { return checksumErrors_; }
    uint64_t refusedSentences() const { return refusedSentences_; }

    // Signed decimal degrees from "ddmm.mmmm" (latitude) or "dddmm.mmmm" (longitude: the
    // hemisphere is "E" or "W"). An empty value gives 0; a value that is not a coordinate
    // gives nothing. "S" and "W" negate; hemisphere letters are compared case-sensitively.
    // Minutes are two digits, a point and digits.
    static std::optional<double> NmeaToDegrees(std::string_view value, std::string_view hemisphere);

private:
    void applyGga(const ReceiverLineVerdict& verdict);
    void applySpeed(const ReceiverLineVerdict& verdict);

    NmeaFix& fix_;
    uint64_t checksumErrors_ = 0;
    uint64_t refusedSentences_ = 0;
};
