// The dialog's face list: only installed families, and one family installed
// from several files named as one definite variant, never left to chance.

#include "framework/FontFaces.h"

#include <QFontDatabase>
#include <QFontInfo>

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

TEST(FontFaces, AFamilyFromSeveralFilesIsNamedAsOneOfItsVariants) {
    int tried = 0;
    for (const QString& listed : QFontDatabase::families()) {
        if (!listed.contains(QLatin1String(" ["))) continue;
        const QString family = FamilyOf(listed);
        const QStringList faces = InstalledFaces({family});
        ASSERT_EQ(faces.size(), 1) << family.toStdString();
        const QString& face = faces.front();
#ifdef VFO_HAVE_FONTCONFIG
        // The variant fontconfig prefers, not whichever Qt happened to list first.
        EXPECT_TRUE(QFontDatabase::families().contains(face))
            << family.toStdString() << " became " << face.toStdString();
#else
        EXPECT_TRUE(face == family || QFontDatabase::families().contains(face))
            << family.toStdString() << " became " << face.toStdString();
#endif
        // Whatever is named, Qt finds that family for it.
        EXPECT_EQ(FamilyOf(QFontInfo(QFont(face)).family()).toStdString(), family.toStdString());
        ++tried;
    }
    if (tried == 0) GTEST_SKIP() << "no family on this machine comes from several foundries";
}

}  // namespace
