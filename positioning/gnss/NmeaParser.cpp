#include "positioning/gnss/NmeaParser.h"

#include "platform/NumberText.h"

namespace {

bool AllDigits(std::string_view text) {
    if (text.empty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

NmeaParser::NmeaParser(NmeaFix& fix) : fix_(fix) {}

std::optional<double> NmeaParser::NmeaToDegrees(std::string_view value,
                                                std::string_view hemisphere) {
    if (value.empty())
        return 0.0;
    const size_t degreeDigits = (hemisphere == "E" || hemisphere == "W") ? 3 : 2;
    // Minutes always have two digits before their point: a point anywhere else means the
    // degree digits are not where the hemisphere says, and reading on would move the vessel.
    const size_t point = value.find('.');
    if (point == std::string_view::npos || point != degreeDigits + 2)
        return std::nullopt;
    const std::string_view degreeText = value.substr(0, degreeDigits);
    const std::string_view minuteText = value.substr(degreeDigits);
    if (!AllDigits(degreeText) || !AllDigits(minuteText.substr(0, 2)))
        return std::nullopt;
    // Minutes are two digits, a point and at least one digit: an exponent ("4805.1e1" would
    // read as 51 minutes) or a bare point is damage, not a way of writing minutes.
    if (minuteText.size() < 4 || !AllDigits(minuteText.substr(3)))
        return std::nullopt;
    double minutes = 0;
    if (!ParseNumber(minuteText, minutes) || minutes < 0 || minutes >= 60)
        return std::nullopt;
    int degrees = 0;
    for (const char c : degreeText)
        degrees = degrees * 10 + (c - '0');
    double result = degrees + minutes / 60.0;
    if (hemisphere == "S" || hemisphere == "W")
        result = -result;
    return result;
}

NmeaParser::Outcome NmeaParser::DispatchSentence(std::string_view line) {
    return Apply(JudgeReceiverLine(line));
}

NmeaParser::Outcome NmeaParser::Apply(const ReceiverLineVerdict& verdict) {
    if (verdict.Refusal == ReceiverRefusal::WrongChecksum) {
        ++checksumErrors_;
        return Outcome::ChecksumError;
    }
    // Bytes that hold no sentence (a binary frame, a "!" sentence) and sentences of the types
    // not read are no damage.
    if (!IsReceiverDamage(verdict.Refusal) && !verdict.Accepted())
        return Outcome::Ignored;
    if (!verdict.Accepted()) {
        ++refusedSentences_;
        return Outcome::Refused;
    }
    switch (verdict.Sentence) {
    case ReceiverSentence::GGA:
        applyGga(verdict);
        return Outcome::Applied;
    case ReceiverSentence::RMC:
        // The speed event comes first: its handler still sees the previous course.
        applySpeed(verdict);
        if (verdict.Course)
            fix_.Course = *verdict.Course;
        return Outcome::Applied;
    case ReceiverSentence::VTG:
        if (verdict.Course)
            fix_.Course = *verdict.Course;
        applySpeed(verdict);
        return Outcome::Applied;
    case ReceiverSentence::HDT: // the acquisition's handler reads the heading
    case ReceiverSentence::Other:
    case ReceiverSentence::None:
        break;
    }
    return Outcome::Ignored;
}

void NmeaParser::applyGga(const ReceiverLineVerdict& verdict) {
    if (verdict.FixQuality)
        fix_.FixQuality = *verdict.FixQuality;
    if (verdict.Satellites)
        fix_.Satellites = *verdict.Satellites;
    // A GGA that says it has no fix leaves the position where the last fix put it; its quality
    // 0, taken above, says that position is no longer current.
    if (!verdict.GivesPosition)
        return;
    const double altitude = verdict.Altitude.value_or(fix_.Altitude);
    if (verdict.Latitude != fix_.Latitude || verdict.Longitude != fix_.Longitude ||
        altitude != fix_.Altitude) {
        fix_.Latitude = verdict.Latitude;
        fix_.Longitude = verdict.Longitude;
        fix_.Altitude = altitude;
        if (onPositionChanged)
            onPositionChanged(fix_.Latitude, fix_.Longitude, fix_.Altitude);
    }
}

void NmeaParser::applySpeed(const ReceiverLineVerdict& verdict) {
    if (verdict.SpeedKmh && *verdict.SpeedKmh != fix_.Speed) {
        fix_.Speed = *verdict.SpeedKmh;
        if (onSpeedChanged)
            onSpeedChanged(fix_.Speed);
    }
}
