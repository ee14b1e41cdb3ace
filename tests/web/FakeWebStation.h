#pragma once
// A stand-in for the station core: a DDS frequency shown with band "0", the
// band letter, ten memories and the scan, every operation written down as a
// line ("step 1000 1", "band up", "recall 3"), and a refusal to give on the
// next operation.

#include "vfo/ReadoutText.h"
#include "web/WebStation.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class FakeWebStation : public WebStation {
public:
    std::uint32_t dds = 7074000;
    WebView view = MakeView();
    QStringList calls;
    QString refuseNext;                          // the next operation refuses with it, then it is cleared
    std::function<void(const QString&)> onCall;  // told of each operation as it is written down

    FakeWebStation() { Refresh(); }

    // The read-out as the window would draw it.
    void Refresh() { view.readout = QString::fromStdString(FormatReadout(dds, false)); }

    WebView View() const override { return view; }

    QString StepShown(std::uint32_t weight, int count) override {
        return Do(QStringLiteral("step %1 %2").arg(weight).arg(count),
                  [&] { dds += static_cast<std::uint32_t>(static_cast<std::int64_t>(weight) * count); });
    }
    QString SetTransceiverFrequency(std::uint32_t hz) override {
        return Do(QStringLiteral("tune %1").arg(hz), [&] { dds = hz; });
    }
    QString BandUp() override {
        return Do(QStringLiteral("band up"), [] {});
    }
    QString BandDown() override {
        return Do(QStringLiteral("band down"), [] {});
    }
    QString SelectBand(char letter) override {
        return Do(QStringLiteral("band %1").arg(QLatin1Char(letter)),
                  [&] { view.band = QString(QLatin1Char(letter)); });
    }
    QString RecallMemory(int memory) override {
        return Do(QStringLiteral("recall %1").arg(memory),
                  [&] { dds = view.memories[static_cast<std::size_t>(memory - 1)]; });
    }
    QString SetScan(bool on) override {
        return Do(QStringLiteral("scan %1").arg(on ? 1 : 0), [&] { view.scanning = on; });
    }

private:
    static WebView MakeView() {
        WebView v;
        v.band = QStringLiteral("0");
        v.link = QStringLiteral("COM1 open");
        for (std::size_t i = 0; i < v.memories.size(); ++i)
            v.memories[i] = 3500000 + static_cast<std::uint32_t>(i) * 1000;
        return v;
    }

    template <typename Change>
    QString Do(const QString& call, Change change) {
        calls << call;
        if (onCall) onCall(call);
        if (!refuseNext.isEmpty()) {
            QString message = refuseNext;
            refuseNext.clear();
            return message;
        }
        change();
        Refresh();
        return {};
    }
};
