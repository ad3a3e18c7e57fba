#include "positioning/gnss/ReceiverLineVerdict.h"

#include "platform/NumberText.h"
#include "positioning/gnss/NmeaChecksum.h"
#include "positioning/gnss/NmeaLineBytes.h"
#include "positioning/gnss/NmeaParser.h"

#include <array>
#include <cmath>

namespace {

constexpr double KnotsToKmh = 1.852;

// The first fields of a sentence (no sentence read here has more than 13) and how many it has.
struct Fields {
    static constexpr size_t Kept = 16;
    std::array<std::string_view, Kept> field;
    size_t count = 0;

    explicit Fields(std::string_view sentence) {
        size_t start = 0;
        while (true) {
            const size_t end = sentence.find(',', start);
            if (count < Kept)
                field[count] = sentence.substr(
                    start, end == std::string_view::npos ? std::string_view::npos : end - start);
            ++count;
            if (end == std::string_view::npos)
                return;
            start = end + 1;
        }
    }
    std::string_view operator[](size_t i) const { return i < Kept && i < count ? field[i] : ""; }
};

// Digits with at most one point among them and an optional leading minus: the only way a
// receiver writes a number. An exponent, a "+", blanks or "nan" are damage, not another form.
bool PlainNumber(std::string_view text, double& out) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '-')
        digits.remove_prefix(1);
    bool point = false;
    bool digit = false;
    for (const char c : digits) {
        if (c == '.' && !point)
            point = true;
        else if (c >= '0' && c <= '9')
            digit = true;
        else
            return false;
    }
    return digit && ParseNumber(text, out);
}

// Latitude, N/S, longitude, E/W from `first` on: both coordinates or neither (no fix, 0), each
// with its own hemisphere letter and on the earth. A sentence that says it has no fix
// (`withoutFix`) reads whatever stands there as no position.
bool ReadPosition(const Fields& f, size_t first, bool withoutFix, double& latitude,
                  double& longitude) {
    const std::string_view latitudeText = f[first];
    const std::string_view north = f[first + 1];
    const std::string_view longitudeText = f[first + 2];
    const std::string_view east = f[first + 3];
    latitude = 0;
    longitude = 0;
    if (latitudeText.empty() && longitudeText.empty())
        return true;
    // One of them empty is a damaged line: reading it as 0 would put the vessel on the equator
    // or the prime meridian. Any other hemisphere letter (a damaged "S", a lower-case one, none)
    // would read as north or east and move a southern or western survey across the globe.
    const bool bothThere = !latitudeText.empty() && !longitudeText.empty();
    const bool lettersRight = (north == "N" || north == "S") && (east == "E" || east == "W");
    const auto lat =
        bothThere && lettersRight ? NmeaParser::NmeaToDegrees(latitudeText, north) : std::nullopt;
    const auto lon =
        bothThere && lettersRight ? NmeaParser::NmeaToDegrees(longitudeText, east) : std::nullopt;
    if (!lat || std::fabs(*lat) > 90 || !lon || std::fabs(*lon) > 180)
        return withoutFix;
    latitude = *lat;
    longitude = *lon;
    return true;
}

// An empty field carries nothing; any other must be a number the check accepts.
template <typename Check>
bool ReadOptional(std::string_view field, std::optional<double>& out, Check acceptable) {
    if (field.empty())
        return true;
    double value = 0;
    if (!PlainNumber(field, value) || !acceptable(value))
        return false;
    out = value;
    return true;
}

bool Degrees(double value) {
    return value >= 0 && value <= 360;
}

bool NotNegative(double value) {
    return value >= 0;
}

// A count as a receiver writes it: digits alone, no sign, within an int.
bool ReadCount(std::string_view field, int& out) {
    return !field.empty() && field.find_first_not_of("0123456789") == std::string_view::npos &&
           ParseInteger(field, out);
}

// The UTC time of an epoch, "hhmmss" with any decimals, as seconds of the day; nothing for a
// field that is no such time (it refuses nothing: the time is read only to see a backlog).
std::optional<double> UtcTimeOfDay(std::string_view field) {
    if (field.size() < 6 || field.find_first_not_of("0123456789.") != std::string_view::npos ||
        field.find('.') < 6)
        return std::nullopt;
    const auto two = [&](size_t at) { return (field[at] - '0') * 10 + (field[at + 1] - '0'); };
    const int hours = two(0), minutes = two(2), seconds = two(4);
    if (hours > 23 || minutes > 59 || seconds > 60)
        return std::nullopt;
    double fraction = 0;
    if (field.size() > 7 && field[6] == '.') {
        double scale = 0.1;
        for (const char c : field.substr(7)) {
            if (c == '.')
                return std::nullopt;
            fraction += (c - '0') * scale;
            scale /= 10;
        }
    }
    return (hours * 60 + minutes) * 60 + seconds + fraction;
}

ReceiverRefusal ReadGga(const Fields& f, ReceiverLineVerdict& v) {
    v.UtcTime = UtcTimeOfDay(f[1]);
    // The fix quality is the receiver's own code: any whole number is taken as sent (9 is an
    // SBAS fix for some receivers), and only a field that is no whole number is damage.
    if (!f[6].empty()) {
        int quality = 0;
        if (!ReadCount(f[6], quality))
            return ReceiverRefusal::FixQuality;
        v.FixQuality = quality;
    }
    // Quality 0 says there is no fix: its position fields hold no position, whatever stands
    // there (a placeholder off the earth, or the last fix's position, which the boat has left).
    if (v.FixQuality != 0) {
        if (!ReadPosition(f, 2, false, v.Latitude, v.Longitude))
            return ReceiverRefusal::Position;
        v.GivesPosition = true;
    }
    if (!f[7].empty()) {
        int satellites = 0;
        if (!ReadCount(f[7], satellites))
            return ReceiverRefusal::DamagedField;
        v.Satellites = satellites;
    }
    if (!ReadOptional(f[9], v.Altitude,
                      [](double a) { return std::fabs(a) <= kFarthestAltitudeMetres; }))
        return ReceiverRefusal::Altitude;
    if (!ReadOptional(f[11], v.GeoidSeparation,
                      [](double s) { return std::fabs(s) <= kFarthestGeoidSeparationMetres; }))
        return ReceiverRefusal::GeoidSeparation;
    return ReceiverRefusal::None;
}

ReceiverRefusal ReadRmc(const Fields& f, ReceiverLineVerdict& v) {
    v.UtcTime = UtcTimeOfDay(f[1]);
    // The position is not kept from RMC, but a damaged one marks the whole sentence damaged;
    // status V says there is no fix, and its position fields hold no position.
    double latitude = 0;
    double longitude = 0;
    if (!ReadPosition(f, 3, f[2] == "V", latitude, longitude))
        return ReceiverRefusal::Position;
    if (!ReadOptional(f[7], v.SpeedKnots, NotNegative))
        return ReceiverRefusal::Speed;
    if (v.SpeedKnots) {
        v.SpeedKmh = *v.SpeedKnots * KnotsToKmh;
        if (!std::isfinite(*v.SpeedKmh))
            return ReceiverRefusal::Speed;
    }
    if (!ReadOptional(f[8], v.Course, Degrees))
        return ReceiverRefusal::HeadingOrCourse;
    return ReceiverRefusal::None;
}

ReceiverRefusal ReadVtg(const Fields& f, ReceiverLineVerdict& v) {
    if (!ReadOptional(f[1], v.Course, Degrees))
        return ReceiverRefusal::HeadingOrCourse;
    if (!ReadOptional(f[5], v.SpeedKnots, NotNegative) ||
        !ReadOptional(f[7], v.SpeedKmh, NotNegative))
        return ReceiverRefusal::Speed;
    return ReceiverRefusal::None;
}

ReceiverRefusal ReadHdt(const Fields& f, ReceiverLineVerdict& v) {
    if (!ReadOptional(f[1], v.Heading, Degrees))
        return ReceiverRefusal::HeadingOrCourse;
    return ReceiverRefusal::None;
}

ReceiverLineVerdict Refused(ReceiverRefusal why) {
    ReceiverLineVerdict verdict;
    verdict.Refusal = why;
    return verdict;
}

// How each sentence the program reads is read.
struct SentenceReader {
    std::string_view type;
    ReceiverSentence sentence;
    // The fields, its address field included, without which its reader has nothing to read,
    // and those it has when whole: without a checksum, fewer say it was cut short.
    size_t fieldsNeeded;
    size_t wholeFields;
    ReceiverRefusal (*read)(const Fields&, ReceiverLineVerdict&);
};

constexpr SentenceReader kReaders[] = {
    {"GGA", ReceiverSentence::GGA, 10, 15, ReadGga},
    {"RMC", ReceiverSentence::RMC, 8, 12, ReadRmc},
    {"VTG", ReceiverSentence::VTG, 8, 9, ReadVtg},
    {"HDT", ReceiverSentence::HDT, 2, 3, ReadHdt},
};

bool IsUpperOrDigit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The address field after the "$" at `dollar`: an upper-case letter, then upper-case letters
// and digits, up to a ",", a "*" or the line's end. Empty when none follows: that "$" is a byte
// of something else (a binary frame, a damaged line), not the start of a sentence.
std::string_view AddressAfter(std::string_view line, size_t dollar) {
    const size_t first = dollar + 1;
    size_t end = first;
    while (end < line.size() && IsUpperOrDigit(line[end]))
        ++end;
    const bool ended = end == line.size() || line[end] == ',' || line[end] == '*';
    if (end == first || !ended || !(line[first] >= 'A' && line[first] <= 'Z'))
        return {};
    return line.substr(first, end - first);
}

// The reader of the type a sentence's address names: a talker (never "P", which starts a
// proprietary name) and one of the types read. An address a byte short of that or longer still
// names it, as damaged ("$GRMC", "$GPGGAX").
const SentenceReader* ReaderNamedBy(std::string_view address) {
    if (address.size() < 4 || address.front() == 'P')
        return nullptr;
    const std::string_view type = address.substr(address.size() == 4 ? 1 : 2, 3);
    for (const SentenceReader& reader : kReaders)
        if (type == reader.type)
            return &reader;
    return nullptr;
}

} // namespace

ReceiverLineVerdict JudgeReceiverLine(std::string_view line) {
    line = WithoutTrailingBlanks(line);
    // A sentence never holds a "$" of its own: the last one that an address follows starts it.
    size_t dollar = line.size();
    std::string_view address;
    while (address.empty()) {
        dollar = dollar == 0 ? std::string_view::npos : line.rfind('$', dollar - 1);
        if (dollar == std::string_view::npos)
            return Refused(ReceiverRefusal::NotNmea);
        address = AddressAfter(line, dollar);
    }
    // A sentence the program does not read changes nothing, whatever its bytes: it is no
    // damage to tell or count.
    const SentenceReader* reader = ReaderNamedBy(address);
    if (!reader) {
        ReceiverLineVerdict verdict = Refused(ReceiverRefusal::NotRead);
        verdict.Sentence = ReceiverSentence::Other;
        return verdict;
    }
    const std::string_view before = line.substr(0, dollar);
    const std::string_view text = line.substr(dollar);
    const bool checksummed = text.find('*') != std::string_view::npos;
    const LineByteDamage damage = DamageOfBytes(text);
    if (damage == LineByteDamage::NulByte)
        return Refused(ReceiverRefusal::NulByte);
    // Without a checksum, "xx$GPGGA,..." may be the tail of another sentence run into this
    // one, or this one's start lost: nothing says which of its bytes belong to the sentence.
    if (!checksummed && !IsOnlyNoise(before))
        return Refused(ReceiverRefusal::TextBeforeDollar);
    if (NmeaChecksumWrong(text))
        return Refused(ReceiverRefusal::WrongChecksum);
    if (damage == LineByteDamage::StrayByte)
        return Refused(ReceiverRefusal::StrayByte);
    if (address.size() != 5)
        return Refused(ReceiverRefusal::AddressField);
    std::string_view sentence = text;
    const size_t star = sentence.rfind('*');
    if (star != std::string_view::npos)
        sentence = sentence.substr(0, star);

    ReceiverLineVerdict verdict;
    verdict.Sentence = reader->sentence;
    const Fields fields(sentence);
    ReceiverRefusal refusal = fields.count < reader->fieldsNeeded ? ReceiverRefusal::DamagedField
                                                                  : reader->read(fields, verdict);
    // A line cut short reads as a whole one ("...,0.7,28" is an altitude of 280.827 that lost
    // its end): only a checksum says that nothing is missing.
    if (refusal == ReceiverRefusal::None && !checksummed && fields.count < reader->wholeFields)
        refusal = ReceiverRefusal::DamagedField;
    if (refusal != ReceiverRefusal::None)
        return Refused(refusal);
    return verdict;
}

namespace {

struct ReasonText {
    ReceiverRefusal refusal;
    const char* name;
    const char* reason;
};

constexpr ReasonText kReasons[] = {
    {ReceiverRefusal::WrongChecksum, "wrong checksum", "its checksum is not its own"},
    {ReceiverRefusal::NulByte, "NUL byte", "it holds a NUL byte"},
    {ReceiverRefusal::StrayByte, "stray byte",
     "it holds a control byte, DEL or a byte from 0x80 up"},
    {ReceiverRefusal::TextBeforeDollar, "text before $",
     "it has no checksum and there is text before its $"},
    {ReceiverRefusal::AddressField, "address field",
     "its address field is not a talker and a sentence type"},
    {ReceiverRefusal::Position, "position",
     "its latitude or longitude is not a plain coordinate on the earth"},
    {ReceiverRefusal::FixQuality, "fix quality", "its fix quality is not a whole number"},
    {ReceiverRefusal::Altitude, "altitude",
     "its altitude is not a plain finite number within 100 km either way"},
    {ReceiverRefusal::GeoidSeparation, "geoid separation",
     "its geoid separation is not a plain finite number within 200 m either way"},
    {ReceiverRefusal::HeadingOrCourse, "heading or course",
     "its heading or course is not a plain number from 0 to 360"},
    {ReceiverRefusal::Speed, "speed", "its speed is negative or not a plain finite number"},
    {ReceiverRefusal::DamagedField, "damaged field",
     "it has too few fields (without a checksum, it was cut short) or a satellite count "
     "that is no count"},
};
static_assert(std::size(kReasons) == kReceiverRefusalReasons);
constexpr bool ReasonsInOrder() {
    for (size_t i = 0; i < std::size(kReasons); ++i)
        if (kReasons[i].refusal != ReceiverDamageAt(i))
            return false;
    return true;
}
static_assert(ReasonsInOrder(), "one text for each damage reason, in the order of the reasons");

} // namespace

const char* ReceiverRefusalName(ReceiverRefusal refusal) {
    for (const ReasonText& r : kReasons)
        if (r.refusal == refusal)
            return r.name;
    return "";
}

const char* ReceiverRefusalReason(ReceiverRefusal refusal) {
    for (const ReasonText& r : kReasons)
        if (r.refusal == refusal)
            return r.reason;
    return "";
}

std::optional<double> RtkAntennaHeight(const ReceiverLineVerdict& verdict) {
    if (!verdict.Accepted() || verdict.Sentence != ReceiverSentence::GGA ||
        verdict.FixQuality != 4 || !verdict.Altitude)
        return std::nullopt;
    // Without a separation the receiver already gives the ellipsoidal height.
    return *verdict.Altitude + verdict.GeoidSeparation.value_or(0.0);
}
