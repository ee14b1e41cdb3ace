#include "framework/FontFaces.h"

#include <QByteArray>
#include <QFontDatabase>

#ifdef VFO_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace {

// The foundry of the file fontconfig picks for the family, or an empty
// string where it picks another family or none. Qt's font database has
// initialised fontconfig by the time this runs, so this is one match.
QString PreferredFoundry(const QString& family) {
#ifdef VFO_HAVE_FONTCONFIG
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) return {};
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) return {};
    QString foundry;
    FcChar8* matchedFamily = nullptr;
    FcChar8* matchedFoundry = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
        family.compare(QString::fromUtf8(reinterpret_cast<const char*>(matchedFamily)),
                       Qt::CaseInsensitive) == 0 &&
        FcPatternGetString(match, FC_FOUNDRY, 0, &matchedFoundry) == FcResultMatch) {
        foundry = QString::fromUtf8(reinterpret_cast<const char*>(matchedFoundry)).trimmed();
    }
    FcPatternDestroy(match);
    return foundry;
#else
    Q_UNUSED(family);
    return {};
#endif
}

}  // namespace

QString FirstInstalledFace(const QStringList& wanted) {
    // Qt names a family "Nimbus Sans" where one foundry has it and
    // "Nimbus Sans [urw]", "Nimbus Sans [UKWN]" where several have.
    const QStringList listed = QFontDatabase::families();
    for (const QString& family : wanted) {
        const QString prefix = family + QLatin1String(" [");
        bool single = false;
        QStringList variants;
        for (const QString& name : listed) {
            if (name.compare(family, Qt::CaseInsensitive) == 0)
                single = true;
            else if (name.startsWith(prefix, Qt::CaseInsensitive))
                variants << name;
        }
        if (variants.isEmpty()) {
            if (single) return family;
            continue;
        }
        // Only the family taken is matched: a match is a fontconfig query.
        // Foundry names may carry blanks ("URW "): compare them trimmed.
        const QString foundry = PreferredFoundry(family);
        for (const QString& variant : variants) {
            const QString listedFoundry = variant.mid(prefix.size()).chopped(1).trimmed();
            if (!foundry.isEmpty() && listedFoundry.compare(foundry, Qt::CaseInsensitive) == 0)
                return variant;
        }
        return family;
    }
    return {};
}
