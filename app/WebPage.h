#pragma once
// The program's side of the web page (app/WebModule.h): the station as the
// page sees it (StationWeb), the program's settings store, and where the
// server's state shows (the window's status line, or a log line). The
// server's module is loaded the first time the page is switched on, never
// before: a run with the page off maps nothing of it.

#include "app/StationWeb.h"
#include "app/WebModule.h"

#include <QString>

#include <functional>
#include <memory>

class Station;

class WebPage : public WebHost {
public:
    using ShowFunction = std::function<void(bool on, const QString& text)>;
    using ReportFunction = std::function<void(const QString& text)>;
    using EntryPoint = const WebEntry* (*)(QString* error);
    // entryPoint: WebEntryPoint, named by the caller (the program links it
    // after this library).
    WebPage(Station& station, const RunOptions& options, EntryPoint entryPoint, ShowFunction show,
            ReportFunction report);
    ~WebPage() override;

    // Serves the page or stops; false when it was to serve and could not
    // (the module missing or a misfit, or the server could not listen: shown).
    bool SetEnabled(bool on);
    bool IsEnabled() const;
    QString PageUrl() const;

    WebStation& PageStation() override { return m_station; }
    QVariant SettingValue(const QString& key) override;
    QString StoreSettings(const QVariantMap& values) override;
    void ShowState(bool on, const QString& text) override;
    void Report(const QString& text) override;

private:
    StationWeb m_station;
    const RunOptions& m_options;
    EntryPoint m_entryPoint;
    ShowFunction m_show;
    ReportFunction m_report;
    std::unique_ptr<WebService> m_service;
};

// Whether this run serves the page from its start: the window's switch
// stored on (Web/Enabled), or --web. Read here, so that a run with the page
// off loads nothing of it.
bool WebWantedAtStart(const RunOptions& options);
