#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "platform/NumberText.h"
#include "platform/NumericLocale.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace {

// Restores the C numeric locale however the test ends.
struct LocaleScope {
    ~LocaleScope() { ResetNumericLocale(); }
};

TEST(LocaleRoundTrip, NumbersSurviveAFileUnderTheTurkishLocale) {
    LocaleScope scope;
    ASSERT_NE(std::setlocale(LC_ALL, "tr_TR.UTF-8"), nullptr)
        << "the tr_TR.UTF-8 locale is missing; `make deps` generates it";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", 0.5);
    ASSERT_STREQ(text, "0,5") << "the locale should write a decimal comma";

    QTemporaryDir dir;
    const QString path = dir.path() + "/numbers.INI";
    const double values[] = {0.0033528106647474, -12.75, 4512345.678, 6378137.0, 1.5e-7};
    {
        IniFile ini(path);
        for (int i = 0; i < 5; ++i) {
            ini.writeFloat("N", QString("g%1").arg(i), values[i]);
            ini.writeString("N", QString("f%1").arg(i),
                            QString::fromStdString(FormatFixed(values[i], 3)));
        }
    }
    const IniFile ini(path);
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(ini.readFloat("N", QString("g%1").arg(i), 999), values[i]);
        const std::string fixed = ini.readString("N", QString("f%1").arg(i)).toStdString();
        EXPECT_EQ(fixed.find(','), std::string::npos) << fixed;
        double parsed = 999;
        EXPECT_TRUE(ParseNumber(std::string_view(fixed), parsed)) << fixed;
    }
    EXPECT_EQ(ini.readString("N", "f1"), "-12.750");
}

} // namespace

// The reasons the program gives for a failed file operation read in English on a machine of
// any language, like Qt's own file errors beside them in the same messages and logs.
TEST(LocaleRoundTrip, ASystemErrorsReasonReadsInEnglishUnderTheTurkishLocale) {
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    struct Restore {
        std::string locale;
        ~Restore() {
            std::setlocale(LC_ALL, locale.c_str());
            ResetNumericLocale();
        }
    } restore{previous};
    ASSERT_NE(std::setlocale(LC_ALL, "tr_TR.UTF-8"), nullptr)
        << "the tr_TR.UTF-8 locale is missing; `make deps` generates it";

    QTemporaryDir dir;
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {dir.path().toStdString() + "/no such folder/a.csv", "No such file or directory"},
        {"/dev/full", "No space left on device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        ASSERT_FALSE(AppendToFile(c.path, "1,2,3\n", &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}
