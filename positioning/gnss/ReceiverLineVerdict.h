#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// Why a receiver line is not used. A line not used changes nothing at all: not the position,
// fix quality, altitude, RTK antenna height or tide, heading, speed or course.
//
// Only a line that holds one of the sentences the program reads (GGA, RMC, VTG, HDT), or whose
// damaged bytes still name one of them, can be damage: every reason from WrongChecksum to
// DamagedField. The receiver's port also carries what the program does not read, and that is
// no damage whatever state its bytes are in: NotNmea for bytes that hold no sentence (binary
// frames of the receiver's own protocol, "!" sentences of other equipment, fragments without a
// sentence address), NotRead for sentences of every other type (GSV, GSA, proprietary "$P..."
// ones, a receiver's own addresses). Both are passed by without a word and only counted.
enum class ReceiverRefusal {
    None,
    WrongChecksum,    // the text after its last "*" is not the two hex digits of its checksum
    NulByte,          // a NUL inside the sentence: the byte it stands for is lost
    StrayByte,        // another control byte (not a tab), DEL or a byte from 0x80 up inside
    TextBeforeDollar, // a sentence without a checksum with printable text before its "$"
    AddressField,     // a read type with a talker a byte short, or more behind ("$GPGGAX")
    Position,         // a latitude or longitude that is no coordinate on the earth
    FixQuality,       // not a whole number
    Altitude,         // not a plain finite number within 100 km either way
    GeoidSeparation,  // not a plain finite number within 200 m either way
    HeadingOrCourse,  // not a plain number from 0 to 360
    Speed,            // not a plain finite number, or negative
    DamagedField,     // cut short (too few fields), or a satellite count that is no count
    NotNmea,          // no sentence at all: no "$" that a sentence address follows
    NotRead,          // a sentence of a type the program does not read
};
// The reasons that are damage, counted one by one at Stop: every value from WrongChecksum to
// DamagedField, in this order and with nothing else among them.
inline constexpr size_t kReceiverRefusalReasons = 12;
static_assert(size_t(ReceiverRefusal::WrongChecksum) == 1 &&
                  size_t(ReceiverRefusal::DamagedField) == kReceiverRefusalReasons &&
                  size_t(ReceiverRefusal::NotNmea) == kReceiverRefusalReasons + 1,
              "the damage reasons are the values 1 to kReceiverRefusalReasons");
inline constexpr bool IsReceiverDamage(ReceiverRefusal refusal) {
    return refusal >= ReceiverRefusal::WrongChecksum && refusal <= ReceiverRefusal::DamagedField;
}
// The place of a damage reason among the kReceiverRefusalReasons, and the reason at a place.
inline constexpr size_t ReceiverDamageIndex(ReceiverRefusal damage) {
    return size_t(damage) - size_t(ReceiverRefusal::WrongChecksum);
}
inline constexpr ReceiverRefusal ReceiverDamageAt(size_t index) {
    return ReceiverRefusal(index + size_t(ReceiverRefusal::WrongChecksum));
}

// The sentences the program reads from a receiver; Other is a sentence of any other type.
enum class ReceiverSentence { None, GGA, RMC, VTG, HDT, Other };

// One receiver line's verdict, and what an accepted line carries. Empty fields are not damage:
// they carry nothing (an empty position, both coordinates empty, is the receiver's "no fix" and
// reads as 0, 0). A GGA with fix quality 0 or an RMC with status V says itself that it has no
// fix: it gives no position at all (GivesPosition false), whatever its position fields hold (a
// placeholder such as "8960.000000,N", often beyond the earth, or the last fix's position),
// and such fields are never damage.
struct ReceiverLineVerdict {
    ReceiverRefusal Refusal = ReceiverRefusal::None;
    ReceiverSentence Sentence = ReceiverSentence::None;
    bool Accepted() const { return Refusal == ReceiverRefusal::None; }

    // GGA (RMC's position is checked but not kept).
    // Latitude, Longitude and Altitude are a position to take (0, 0 when both coordinates are
    // empty); false for a GGA that says it has no fix, and for every other sentence.
    bool GivesPosition = false;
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
    // GGA and RMC: the epoch's UTC time of day in seconds, when its field holds one.
    std::optional<double> UtcTime;
};

// The one reading of a receiver line that everything uses: the port's parser, the acquisition's
// line handler and its counts of refused lines. The sentence starts at the line's last "$" that
// a sentence address follows (an upper-case letter, then upper-case letters and digits, up to a
// ",", a "*" or the line's end); its type is its address field's. Only an address of a talker
// and one of the types read (GGA, RMC, VTG, HDT) is judged further, or one that a byte lost or
// added on the line made of it ("$GRMC", "$GPGGAX": refused for its address field); anything
// else is NotNmea or NotRead, never damage.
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
// for telling the operator ("its checksum is not its own"). Empty for what is no damage.
const char* ReceiverRefusalName(ReceiverRefusal refusal);
const char* ReceiverRefusalReason(ReceiverRefusal refusal);

// The antenna's ellipsoidal height an RTK fixed GGA gives: altitude plus geoid separation (the
// altitude alone when the separation is empty), with fix quality 4; nothing otherwise.
std::optional<double> RtkAntennaHeight(const ReceiverLineVerdict& verdict);

// The bounds a GGA's heights must keep.
inline constexpr double kFarthestAltitudeMetres = 100000.0;
inline constexpr double kFarthestGeoidSeparationMetres = 200.0;
