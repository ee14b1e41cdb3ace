#pragma once
// The application's profile: the per-user settings store as the program
// reads and writes it, section by section, with the framework's calls
// (GetProfileInt, WriteProfileInt ...). Without widgets: the window's
// application object is one (CWinApp), and a run without a window keeps its
// own. What the profile has to tell the user (a settings file it cannot use,
// settings it could not store) goes to the function it is given: a message
// box for the window, a log line without one.

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QSettings;

// Told when the settings cannot be stored: %1 the file (or registry key), %2
// why, in the system's words.
inline constexpr char kMsgSettingsNotSaved[] =
    "The settings could not be saved to %1: %2. The previous settings were kept.";
// That message for the store and reason.
QString SettingsNotSavedText(QString reason);

class UserProfile {
public:
    // text, and below it (may be empty) which file and why.
    using TellFunction = std::function<void(const QString& text, const QString& detail)>;

    explicit UserProfile(TellFunction tell);
    virtual ~UserProfile();
    UserProfile(const UserProfile&) = delete;
    UserProfile& operator=(const UserProfile&) = delete;

    // Chooses the per-user settings store under the given company key:
    // HKEY_CURRENT_USER\Software\<key>\<application> on Windows, an INI file
    // <config home>/<key>/<application>.conf elsewhere.
    void SetRegistryKey(const char* pszRegistryKey);

    // The stored 32-bit integer, or nDefault when the value is missing or is
    // not a 32-bit integer.
    unsigned GetProfileInt(const char* pszSection, const char* pszEntry, int nDefault);
    // The same without a default: nothing when there is no such integer.
    std::optional<unsigned> GetStoredProfileInt(const char* pszSection, const char* pszEntry);
    // Stores the value, creating keys as needed. What is stored reaches the
    // file with the next FlushProfile; until then the profile reads it back.
    // FALSE (0) when the store cannot be read.
    int WriteProfileInt(const char* pszSection, const char* pszEntry, int nValue);
    // The stored text, or pszDefault when the value is missing.
    QString GetProfileString(const char* pszSection, const char* pszEntry, const QString& pszDefault);
    // Writes the stored values out and lets go of the store (the next
    // profile call opens it again). When the store cannot be written it says
    // so in a message naming the file and why (kMsgSettingsNotSaved), leaves
    // the file as it was and returns FALSE (0); the values are dropped.
    int FlushProfile();

    QString m_pszRegistryKey;

private:
    // One settings object for the run, so the store is read once; it is
    // only read. Opening it tells, once, of a settings file that cannot be
    // used.
    QSettings& Profile();
    // The value as this run stored it, else as the store holds it.
    QVariant ProfileValue(const QString& key);

    TellFunction m_tell;
    std::unique_ptr<QSettings> m_profile;
    // What the next flush stores, written once, over what the store holds
    // by then.
    QVariantMap m_changes;
    bool m_bRefusalTold = false;
};
