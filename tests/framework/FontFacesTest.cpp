// The dialog's face list: only installed families, and one family installed
// from several files named as the variant fontconfig prefers, never left to
// the order Qt happened to list them in.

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

TEST(FontFaces, KeepsTheOrderOfTheInstalledAndDropsTheRest) {
    const QStringList listed = QFontDatabase::families();
    ASSERT_FALSE(listed.isEmpty());
    const QString first = FamilyOf(listed.front());
    const QString last = FamilyOf(listed.back());
    const QString missing = QStringLiteral("No Such Face 4711");

    const QStringList faces = InstalledFaces({last, missing, first});
    ASSERT_EQ(faces.size(), 2) << faces.join(", ").toStdString();
    EXPECT_TRUE(faces[0].startsWith(last)) << faces[0].toStdString();
    EXPECT_TRUE(faces[1].startsWith(first)) << faces[1].toStdString();
    EXPECT_TRUE(InstalledFaces({missing}).isEmpty());
}

#ifdef VFO_HAVE_FONTCONFIG
// The tests' font set holds Liberation Sans 2.1 (foundry 1ASC) and, under the
// foundry "older", 1.07, which lacks the Vietnamese letters among others.
TEST(FontFaces, AFamilyFromTwoFoundriesIsNamedAsTheReleaseFontconfigPrefers) {
    const QString newer = QStringLiteral("Liberation Sans [1ASC]");
    const QString older = QStringLiteral("Liberation Sans [older]");
    const QStringList listed = QFontDatabase::families();
    ASSERT_TRUE(listed.contains(newer) && listed.contains(older)) << listed.join(", ").toStdString();

    const QStringList faces = InstalledFaces({QStringLiteral("Liberation Sans")});
    ASSERT_EQ(faces, QStringList{newer}) << faces.join(", ").toStdString();
    // The name leads Qt to the newer file, whatever order it listed them in.
    const QChar oHorn(0x01A1);  // "ơ"
    EXPECT_TRUE(QRawFont::fromFont(QFont(faces.front())).supportsCharacter(oHorn));
    EXPECT_FALSE(QRawFont::fromFont(QFont(older)).supportsCharacter(oHorn));
}
#endif

}  // namespace
