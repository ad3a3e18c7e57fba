#include "survey/SurveyLogRows.h"

#include "platform/DateTimeText.h"
#include "platform/NumberText.h"

const char* const kSurveyLogHeader =
    "Date,Lat,Lon,Easting,Northing,Elevation (Hi),Elevation (Lo),True Depth (Hi),True Depth "
    "(Lo),Raw Depth (Hi),Raw Depth (Lo),Message Format,Sound Velocity,Transducer Draft,GPS, RTK "
    "Antenna Height,Manual Tide,RTK Tide\r\n";
const char* const kSimpleXyzHeader = "Easting,Northing,Elevation\r\n";

namespace {

// The resolution of the general-number columns: latitude and longitude to 1E-10 degrees (about
// 0.01 mm, finer than any receiver gives them), raw depths to millimetres, as sounders send them.
constexpr int kDegreeDecimals = 10;
constexpr int kRawDepthDecimals = 3;

} // namespace

std::string SurveyLogDateText(const LocalDateTime& time) {
    if (time.hour == 0 && time.minute == 0 && time.second == 0 && time.millisecond == 0)
        return DateText(time);
    return DateTimeText(time);
}

std::string SurveyLogLine(const SurveyLogRow& row) {
    std::string line;
    line.reserve(200);
    const auto fixed = [&](double value) {
        line += ',';
        line += FormatLogFixed(value, 2);
    };
    const auto general = [&](double value, int decimals) {
        line += ',';
        line += FormatLogGeneral(value, decimals);
    };
    line += SurveyLogDateText(row.Time);
    general(row.Latitude, kDegreeDecimals);
    general(row.Longitude, kDegreeDecimals);
    fixed(row.Easting);
    fixed(row.Northing);
    fixed(row.ManualTide - row.TrueDepthHigh);
    fixed(row.ManualTide - row.TrueDepthLow);
    fixed(row.TrueDepthHigh);
    fixed(row.TrueDepthLow);
    general(row.RawDepthHigh, kRawDepthDecimals);
    general(row.RawDepthLow, kRawDepthDecimals);
    line += ',';
    line += row.MessageFormat;
    fixed(row.SoundVelocity);
    fixed(row.TransducerDraft);
    line += ',';
    line += std::to_string(row.FixQuality);
    fixed(row.AntennaHeight);
    fixed(row.ManualTide);
    fixed(row.RtkTide);
    line += "\r\n";
    return line;
}

std::string SimpleXyzLine(const SurveyLogRow& row) {
    const double depth = row.XyzFromLowDepth ? row.TrueDepthLow : row.TrueDepthHigh;
    std::string line;
    line.reserve(64);
    line += FormatLogFixed(row.Easting, 2);
    line += ',';
    line += FormatLogFixed(row.Northing, 2);
    line += ',';
    line += FormatLogFixed(row.ManualTide - depth, 2);
    line += "\r\n";
    return line;
}
