// One line from a GNSS receiver into the sentence parser. Properties: every stored value is
// finite and on the earth; a sentence that is not applied leaves the fix bit for bit as it was;
// bytes that hold no sentence of the types read (GGA, RMC, VTG, HDT) never count as damage.

#include "fuzz/FuzzProperty.h"
#include "positioning/gnss/NmeaChecksum.h"
#include "positioning/gnss/NmeaParser.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

void CheckSane(const NmeaFix& fix) {
    for (const double value : {fix.Latitude, fix.Longitude, fix.Altitude, fix.Speed, fix.Course})
        FUZZ_PROPERTY(std::isfinite(value));
    FUZZ_PROPERTY(std::fabs(fix.Latitude) <= 90 && std::fabs(fix.Longitude) <= 180);
    FUZZ_PROPERTY(fix.Speed >= 0 && fix.Course >= 0 && fix.Course <= 360);
    FUZZ_PROPERTY(fix.FixQuality >= 0 && fix.Satellites >= 0);
}

// Whether the bytes hold a "$", a talker (not "P", maybe a byte short) and one of the types
// read: the least a line must hold before any of its bytes can be damage. Written apart from
// the verdict's own rule.
bool NamesASentenceRead(std::string_view line) {
    for (size_t at = line.find('$'); at != std::string_view::npos; at = line.find('$', at + 1)) {
        if (line.size() - at < 5 || line[at + 1] == 'P')
            continue;
        for (const size_t offset : {2, 3}) {
            const std::string_view type = line.substr(at + offset, 3);
            if (type == "GGA" || type == "RMC" || type == "VTG" || type == "HDT")
                return true;
        }
    }
    return false;
}

void Feed(const std::string& line) {
    NmeaFix fix;
    fix.Latitude = -33.85;
    fix.Longitude = 151.2;
    fix.Altitude = 12.5;
    fix.Speed = 7.5;
    fix.Course = 123.4;
    fix.FixQuality = 4;
    fix.Satellites = 12;
    NmeaParser parser(fix);
    const NmeaFix before = fix;
    const NmeaParser::Outcome outcome = parser.DispatchSentence(line);
    if (outcome != NmeaParser::Outcome::Applied)
        FUZZ_PROPERTY(std::memcmp(&fix, &before, sizeof fix) == 0);
    if (!NamesASentenceRead(line))
        FUZZ_PROPERTY(parser.checksumErrors() == 0 && parser.refusedSentences() == 0 &&
                      outcome != NmeaParser::Outcome::ChecksumError &&
                      outcome != NmeaParser::Outcome::Refused);
    CheckSane(fix);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Feed(text);
    // The same body with a correct checksum reaches the field parsers past the checksum test.
    if (!text.empty() && text.size() < 512) {
        const std::string body = text[0] == '$' ? text.substr(1) : text;
        if (body.find('*') == std::string::npos)
            Feed("$" + body + "*" + NmeaChecksum(body));
    }
    return 0;
}
