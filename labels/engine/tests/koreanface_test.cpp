#include "labels/engine/koreanface.h"

#include <QFontDatabase>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// A template made on a machine with other faces still draws Hangul: a face the machine lacks
// becomes one that writes Korean; a face it has is kept.
TEST(KoreanFace, AMissingFaceBecomesAKoreanFaceTheMachineHas)
{
    const QStringList korean = QFontDatabase::families(QFontDatabase::Korean);
    if (korean.isEmpty())
        GTEST_SKIP() << "no Korean face on this machine (fonts-nanum)";
    const QString face = KoreanFace::family(QStringLiteral("No Such Face 한글"));
    EXPECT_TRUE(QFontDatabase::writingSystems(face).contains(QFontDatabase::Korean)) << face.toStdString();
    EXPECT_EQ(KoreanFace::family(korean.last()), korean.last());

    const QStringList all = QFontDatabase::families();
    const auto latin = std::find_if(all.cbegin(), all.cend(), [](const QString &f) {
        return !QFontDatabase::writingSystems(f).contains(QFontDatabase::Korean);
    });
    if (latin != all.cend()) {
        EXPECT_EQ(KoreanFace::family(*latin), *latin) << "an installed face is the template's choice";
    }
}

} // namespace
