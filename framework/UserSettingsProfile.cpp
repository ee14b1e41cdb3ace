#include "framework/UserSettingsProfile.h"

#include "framework/UserSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

#include <csignal>
#include <limits>
#include <utility>

namespace {
QString ProfileKey(const char* section, const char* entry) {
    return QString::fromLatin1(section) + QLatin1Char('/') + QString::fromLatin1(entry);
}
}  // namespace

UserProfile::UserProfile(TellFunction tell) : m_tell(std::move(tell)) {
#ifdef SIGXFSZ
    // A write beyond the process's file-size limit then fails with EFBIG and
    // is reported like a full disk, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

// The owner has flushed the store and told of a failure; past it there is
// no one left to tell.
UserProfile::~UserProfile() = default;

void UserProfile::SetRegistryKey(const char* pszRegistryKey) {
    FlushProfile();  // what was stored before belongs to the old key
    m_pszRegistryKey = QString::fromLatin1(pszRegistryKey);
    QCoreApplication::setOrganizationName(m_pszRegistryKey);
}

QSettings& UserProfile::Profile() {
    if (!m_profile) {
        m_profile = OpenUserSettings();
        const QString refusal = UserSettingsRefusal();
        if (!refusal.isEmpty() && !m_bRefusalTold) {
            m_bRefusalTold = true;
            if (m_tell)
                m_tell(QStringLiteral("The settings in %1 cannot be used.")
                           .arg(QDir::toNativeSeparators(UserSettingsFile())),
                       refusal + QStringLiteral(" The program starts with the default settings, and "
                                                "nothing of this run is stored there."));
        }
    }
    return *m_profile;
}

QString SettingsNotSavedText(QString reason) {
    if (reason.endsWith(QLatin1Char('.'))) reason.chop(1);
    return QString::fromLatin1(kMsgSettingsNotSaved).arg(UserSettingsPlace(), reason);
}

int UserProfile::FlushProfile() {
    m_profile.reset();
    if (m_changes.isEmpty()) return 1;
    const QString reason = StoreUserSettings(m_changes);
    m_changes.clear();
    if (reason.isEmpty()) return 1;
    if (m_tell) m_tell(SettingsNotSavedText(reason), QString());
    return 0;
}

unsigned UserProfile::GetProfileInt(const char* pszSection, const char* pszEntry, int nDefault) {
    return GetStoredProfileInt(pszSection, pszEntry).value_or(static_cast<unsigned>(nDefault));
}

QVariant UserProfile::ProfileValue(const QString& key) {
    const auto changed = m_changes.constFind(key);
    return changed != m_changes.cend() ? *changed : Profile().value(key);
}

std::optional<unsigned> UserProfile::GetStoredProfileInt(const char* pszSection, const char* pszEntry) {
    const QVariant stored = ProfileValue(ProfileKey(pszSection, pszEntry));
    bool ok = false;
    const qlonglong value = stored.toLongLong(&ok);
    // A double word holds -2^31 .. 2^32-1 depending on how it was written.
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<unsigned>::max())
        return std::nullopt;
    return static_cast<unsigned>(value);
}

QString UserProfile::GetProfileString(const char* pszSection, const char* pszEntry,
                                      const QString& pszDefault) {
    const QVariant stored = ProfileValue(ProfileKey(pszSection, pszEntry));
    return stored.isValid() ? stored.toString() : pszDefault;
}

int UserProfile::WriteProfileInt(const char* pszSection, const char* pszEntry, int nValue) {
    const QString key = ProfileKey(pszSection, pszEntry);
    // A value the store already holds is not written again: a run that
    // changed nothing leaves the file alone instead of rewriting it.
    if (ProfileValue(key).toString() != QString::number(nValue)) m_changes.insert(key, nValue);
    return Profile().status() == QSettings::NoError ? 1 : 0;
}
