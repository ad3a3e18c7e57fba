#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// Why a receiver line is not used. A line not used changes nothing at all: not the position,
// fix quality, altitude, RTK antenna height or tide, heading, speed or course.
//
// Every reason but NotNmea is damage: a sentence that lost or changed bytes on its way, or
// holds what no place on the earth and no receiver gives. NotNmea is no damage: the receiver's
// port also carries what is not an NMEA sentence (binary frames of the receiver's own protocol,
// "!" sentences of other equipment), and such bytes are passed by without a word.
enum class ReceiverRefusal {
    None,
    WrongChecksum,    // the text after its last "*" is not the two hex digits of its checksum
    NulByte,          // a NUL inside the sentence: the byte it stands for is lost
    StrayByte,        // another control byte (not a tab), DEL or a byte from 0x80 up inside
    TextBeforeDollar, // a sentence without a checksum with printable text before its "$"
    AddressField,     // the address is not "$", a talker and a type (nor a proprietary one)
    Position,         // a latitude or longitude that is no coordinate on the earth
    FixQuality,       // not a whole number
    Altitude,         // not a plain finite number within 100 km either way
    GeoidSeparation,  // not a plain finite number within 200 m either way
    HeadingOrCourse,  // not a plain number from 0 to 360
    Speed,            // not a plain finite number, or negative
    DamagedField,     // cut short (too few fields), or a satellite count that is no count
    NotNmea,          // no sentence at all: no "$", or a "$" that is a byte of binary data
};
// The reasons that are damage: every value from WrongChecksum to DamagedField.
inline constexpr size_t kReceiverRefusalReasons = 12;
inline constexpr bool IsReceiverDamage(ReceiverRefusal refusal) {
    return refusal != ReceiverRefusal::None && refusal != ReceiverRefusal::NotNmea;
}

// The sentences the program reads from a receiver; Other is every other well-formed sentence
// (GSV, GLL, proprietary ones, ...), which is accepted and changes nothing.
enum class ReceiverSentence { None, GGA, RMC, VTG, HDT, ZDA, GSA, Other };

// One receiver line's verdict, and what an accepted line carries. Empty fields are not damage:
// they carry nothing (an empty position, both coordinates empty, is the receiver's "no fix" and
// reads as 0, 0). A GGA with fix quality 0 or an RMC with status V says itself that it has no
// fix: what stands in its position fields then (a placeholder such as "8960.000000,N", often
// beyond the earth) is read as that empty position, never as a damaged one.
struct ReceiverLineVerdict {
    ReceiverRefusal Refusal = ReceiverRefusal::None;
    ReceiverSentence Sentence = ReceiverSentence::None;
    bool Accepted() const { return Refusal == ReceiverRefusal::None; }

    // GGA (RMC's position is checked but not kept).
    double Latitude = 0;  // signed degrees
    double Longitude = 0; // signed degrees
    std::optional<int> FixQuality;
    std::optional<int> Satellites;
    std::optional<double> Altitude;        // metres
    std::optional<double> GeoidSeparation; // metres
    // RMC and VTG.
    std::optional<double> SpeedKnots; // RMC field 7, VTG field 5
    std::optional<double> SpeedKmh;   // RMC's knots in km/h, VTG field 7
    std::optional<double> Course;     // degrees, RMC field 8, VTG field 1
    // HDT.
    std::optional<double> Heading; // degrees
};

// The one reading of a receiver line that everything uses: the port's parser, the acquisition's
// line handler and its counts of refused lines. The sentence starts at the line's last "$" and
// its type is its address field's.
//
// A checksum vouches for its sentence: with one, only the bytes from that "$" to the checksum
// are judged, and whatever stands before the "$" (a binary frame that ended without a line end,
// a second "$", the tail of a sentence that lost its line end) is not part of it. A sentence
// without a checksum has nothing to vouch for it: anything but noise (control bytes, DEL, bytes
// from 0x80 up, blanks) before its "$" refuses it, and so does a missing field of its type (GGA
// 15 fields with its address, RMC 12, VTG 9, HDT 3), which would read a number cut short as a
// whole one.
ReceiverLineVerdict JudgeReceiverLine(std::string_view line);

// Short name of a reason for the count at Stop ("wrong checksum"), and the reason as a clause
// for telling the operator ("its checksum is not its own"). Empty for None and NotNmea.
const char* ReceiverRefusalName(ReceiverRefusal refusal);
const char* ReceiverRefusalReason(ReceiverRefusal refusal);

// The antenna's ellipsoidal height an RTK fixed GGA gives: altitude plus geoid separation (the
// altitude alone when the separation is empty), with fix quality 4; nothing otherwise.
std::optional<double> RtkAntennaHeight(const ReceiverLineVerdict& verdict);

// The bounds a GGA's heights must keep.
inline constexpr double kFarthestAltitudeMetres = 100000.0;
inline constexpr double kFarthestGeoidSeparationMetres = 200.0;
