#include "app/WebPage.h"

#include "app/CommandLine.h"
#include "framework/UserSettings.h"

#include <utility>

WebPage::WebPage(Station& station, const RunOptions& options, EntryPoint entryPoint, ShowFunction show,
                 ReportFunction report)
    : m_station(station),
      m_options(options),
      m_entryPoint(entryPoint),
      m_show(std::move(show)),
      m_report(std::move(report)) {
    QObject::connect(&m_station, &StationWeb::changed, &m_station, [this] {
        if (m_service) m_service->StationChanged();
    });
}

WebPage::~WebPage() = default;

bool WebPage::SetEnabled(bool on) {
    if (!m_service) {
        if (!on) return true;
        QString why;
        const WebEntry* entry = m_entryPoint(&why);
        if (!entry) {
            ShowState(false, QStringLiteral("cannot start: %1").arg(why));
            return false;
        }
        m_service.reset(entry->create(*this, m_options));
    }
    return m_service->SetEnabled(on);
}

bool WebPage::IsEnabled() const {
    return m_service && m_service->IsEnabled();
}

QString WebPage::PageUrl() const {
    return m_service ? m_service->PageUrl() : QString();
}

QVariant WebPage::SettingValue(const QString& key) {
    return UserSetting(key);
}

QString WebPage::StoreSettings(const QVariantMap& values) {
    return StoreUserSettings(values);
}

void WebPage::ShowState(bool on, const QString& text) {
    if (m_show) m_show(on, text);
}

void WebPage::Report(const QString& text) {
    if (m_report) m_report(text);
}

bool WebWantedAtStart(const RunOptions& options) {
    // As the page's settings read it (app/WebSettings.cpp): a number, on unless 0.
    const QVariant stored = UserSetting(QStringLiteral("Web/Enabled"));
    bool ok = false;
    const qlonglong number = stored.toLongLong(&ok);
    return options.web || (stored.isValid() && ok && number != 0);
}
