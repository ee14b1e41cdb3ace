// The dialog's face: the first installed family of its list, and a family
// installed from several files named as the variant fontconfig prefers,
// never left to the order Qt happened to list them in.

#include "framework/FontFaces.h"

#include <QFontDatabase>
#include <QRawFont>

#include <gtest/gtest.h>

#include <string>

namespace {

// "Nimbus Sans" for "Nimbus Sans [urw]".
QString FamilyOf(const QString& listed) {
    return listed.left(listed.indexOf(QLatin1String(" [")));
}

TEST(FontFaces, TakesTheFirstInstalledFamilyOfTheList) {
    const QStringList listed = QFontDatabase::families();
    ASSERT_FALSE(listed.isEmpty());
    const QString first = FamilyOf(listed.front());
    const QString last = FamilyOf(listed.back());
    const QString missing = QStringLiteral("No Such Face 4711");

    EXPECT_TRUE(FirstInstalledFace({missing, last, first}).startsWith(last));
    EXPECT_TRUE(FirstInstalledFace({first, missing, last}).startsWith(first));
    EXPECT_TRUE(FirstInstalledFace({missing}).isEmpty());
    EXPECT_TRUE(FirstInstalledFace({}).isEmpty());
}

#ifdef VFO_HAVE_FONTCONFIG
// The tests' font set holds Liberation Sans 2.1 (foundry 1ASC) and, under the
// foundry "older", 1.07, which lacks the Vietnamese letters among others.
TEST(FontFaces, AFamilyFromTwoFoundriesIsNamedAsTheReleaseFontconfigPrefers) {
    const QString newer = QStringLiteral("Liberation Sans [1ASC]");
    const QString older = QStringLiteral("Liberation Sans [older]");
    const QStringList listed = QFontDatabase::families();
    ASSERT_TRUE(listed.contains(newer) && listed.contains(older)) << listed.join(", ").toStdString();

    const QString face =
        FirstInstalledFace({QStringLiteral("No Such Face 4711"), QStringLiteral("Liberation Sans")});
    ASSERT_EQ(face.toStdString(), newer.toStdString());
    // The name leads Qt to the newer file, whatever order it listed them in.
    const QChar oHorn(0x01A1);  // "ơ"
    EXPECT_TRUE(QRawFont::fromFont(QFont(face)).supportsCharacter(oHorn));
    EXPECT_FALSE(QRawFont::fromFont(QFont(older)).supportsCharacter(oHorn));
}
#endif

}  // namespace
