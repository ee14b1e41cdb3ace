// The test support that differs on Windows: the settings sandbox in the
// registry, and values read from it.

#include "tests/support/TestSupport.h"

#include "framework/UserSettings.h"
#include "vfo/PortMap.h"

#include <QUuid>

#include <windows.h>

namespace {

// Under the real HKEY_CURRENT_USER: one key for every sandbox, one below it each.
const QString kSandboxes = QStringLiteral("Software\\vfocontrol-tests\\");

std::wstring Wide(const QString& text) {
    return text.toStdWString();
}

}  // namespace

SettingsSandbox::SettingsSandbox()
    : m_registryKey(kSandboxes + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    EXPECT_TRUE(m_dir.isValid());
    HKEY key = nullptr;
    const LSTATUS created = RegCreateKeyExW(HKEY_CURRENT_USER, Wide(m_registryKey).c_str(), 0, nullptr,
                                            REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (created != ERROR_SUCCESS) {
        ADD_FAILURE() << "cannot make the sandbox's registry key (error " << created << ")";
        return;
    }
    // Everything in the process that opens HKEY_CURRENT_USER from now on,
    // QSettings included, opens this key instead; the system keeps its own
    // handle of it.
    EXPECT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, key), ERROR_SUCCESS);
    RegCloseKey(key);
    // The ports' devices in the sandbox's store, as the program keeps them in its own.
    SetPortSettings({UserSetting, StoreUserSettings});
}

SettingsSandbox::~SettingsSandbox() {
    SetPortSettings({});
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegDeleteTreeW(HKEY_CURRENT_USER, Wide(m_registryKey).c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, Wide(m_registryKey).c_str());
}

QString SettingsSandbox::programSettingsFile() const {
    return {};  // the registry
}

std::optional<quint32> RegistryDword(const QString& key, const QString& name) {
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, Wide(key).c_str(), Wide(name).c_str(), RRF_RT_REG_DWORD, nullptr,
                     &value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}
