#include "fuzz/FuzzDialog.h"

#include "res/resource.h"

#include <QApplication>
#include <QTemporaryDir>

#include <utility>

namespace {

std::vector<MessageBoxRequest>& Messages() {
    static std::vector<MessageBoxRequest> messages;
    return messages;
}

// Never torn down: the process ends with the fuzzer, and Qt's exit-time
// teardown of widgets would only add noise to a crash report.
CVfoControlDlg* BuildDialog() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Reads of the settings (the port devices) must not see the user's.
    static QTemporaryDir* settingsHome = new QTemporaryDir;
    qputenv("XDG_CONFIG_HOME", settingsHome->path().toLocal8Bit());
    static int argc = 1;
    static char name[] = "vfo-fuzz";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    AfxSetMessageBoxHandler([](const MessageBoxRequest& request) {
        Messages().push_back(request);
        return IDOK;
    });
    auto* dlg = new CVfoControlDlg;
    dlg->m_nComPort = 0;  // no port: nothing is opened or sent
    dlg->Create();
    return dlg;
}

}  // namespace

CVfoControlDlg& FuzzDialog() {
    static CVfoControlDlg* dlg = BuildDialog();
    return *dlg;
}

std::vector<MessageBoxRequest> TakeFuzzMessages() {
    return std::exchange(Messages(), {});
}

bool ControlsShowBandTable(const CVfoControlDlg& dlg) {
    for (const Band& band : kBands) {
        // A correction shows as the signed number it stands for.
        if (dlg.GetDlgItemText(band.corrId) !=
            QString::number(static_cast<int>(dlg.m_vfo.correction[BandIndex(band)])))
            return false;
        if ((dlg.IsDlgButtonChecked(band.subId) != BST_UNCHECKED) !=
            (dlg.m_vfo.subtract[BandIndex(band)] != 0))
            return false;
    }
    return dlg.GetDlgItemText(IDC_MIN_FREQ) == QString::number(dlg.m_vfo.minFrequency) &&
           dlg.GetDlgItemText(IDC_MAX_FREQ) == QString::number(dlg.m_vfo.maxFrequency);
}
