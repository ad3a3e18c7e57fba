#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// Why a receiver line is refused. A refused line changes nothing at all: not the position, fix
// quality, altitude, RTK antenna height or tide, heading, speed or course.
enum class ReceiverRefusal {
    None,
    WrongChecksum,    // the text after its last "*" is not the two hex digits of its checksum
    NulByte,          // a NUL inside the sentence: the byte it stands for is lost
    StrayByte,        // another control byte (not a tab), DEL or a byte from 0x80 up inside
    TextBeforeDollar, // printable text before its "$", or no "$" at all
    AddressField,     // the address is not "$", a talker and a type (nor a proprietary one)
    Position,         // a latitude or longitude that is no coordinate on the earth
    FixQuality,       // not a whole number from 0 to 8
    Altitude,         // not a plain finite number within 100 km either way
    GeoidSeparation,  // not a plain finite number within 200 m either way
    HeadingOrCourse,  // not a plain number from 0 to 360
    Speed,            // not a plain finite number, or negative
    DamagedField,     // too few fields, or a satellite count that is no count
};
inline constexpr size_t kReceiverRefusalReasons = 12; // the reasons but None

// The sentences the program reads from a receiver; Other is every other well-formed sentence
// (GSV, GLL, proprietary ones, ...), which is accepted and changes nothing.
enum class ReceiverSentence { None, GGA, RMC, VTG, HDT, ZDA, GSA, Other };

// One receiver line's verdict, and what an accepted line carries. Empty fields are not damage:
// they carry nothing (an empty position, both coordinates empty, is the receiver's "no fix" and
// reads as 0, 0).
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
// line handler and its count of refused lines. The sentence starts at its "$" (noise before it,
// control bytes alone, is dropped; text is not); its type is its address field's; a line
// without "*" carries no checksum and is read as it is.
ReceiverLineVerdict JudgeReceiverLine(std::string_view line);

// Short name of a reason for the count at Stop ("wrong checksum"), and the reason as a clause
// for telling the operator ("its checksum is not its own"). Empty for None.
const char* ReceiverRefusalName(ReceiverRefusal refusal);
const char* ReceiverRefusalReason(ReceiverRefusal refusal);

// The antenna's ellipsoidal height an RTK fixed GGA gives: altitude plus geoid separation (the
// altitude alone when the separation is empty), with fix quality 4; nothing otherwise.
std::optional<double> RtkAntennaHeight(const ReceiverLineVerdict& verdict);

// The bounds a GGA's heights must keep.
inline constexpr double kFarthestAltitudeMetres = 100000.0;
inline constexpr double kFarthestGeoidSeparationMetres = 200.0;
inline constexpr int kHighestFixQuality = 8;
