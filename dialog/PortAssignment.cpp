#include "dialog/PortAssignment.h"

#include "dialog/VfoControlDlg.h"
#include "res/resource.h"
#include "vfo/VfoLink.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>
#include <QSerialPortInfo>
#include <QShortcut>

#include <algorithm>

namespace {

QString PortName(int n) {
    return QString::fromLatin1(ComPortName(n));
}

QAbstractButton* PortRadio(CVfoControlDlg& dlg, int n) {
    return qobject_cast<QAbstractButton*>(dlg.GetDlgItem(IDC_COM1 + n - 1));
}

void UpdateToolTip(CVfoControlDlg& dlg, int n) {
    if (QAbstractButton* radio = PortRadio(dlg, n))
        radio->setToolTip(QStringLiteral("%1 = %2\nRight-click (or Ctrl+P) to choose the device.")
                              .arg(PortName(n), PortDevice(PortName(n))));
}

// The /dev/serial/by-id link of a USB device survives re-plugging and
// renumbering; the kernel name (ttyUSB0) does not.
QString StablePath(const QSerialPortInfo& info) {
    const QDir byId(QStringLiteral("/dev/serial/by-id"));
    const QFileInfoList links = byId.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo& link : links)
        if (link.canonicalFilePath() == QFileInfo(info.systemLocation()).canonicalFilePath())
            return link.absoluteFilePath();
    return info.systemLocation();
}

void ShowPortMenu(CVfoControlDlg& dlg, int n, const QPoint& globalPos) {
    const QString current = PortDevice(PortName(n));
    QMenu menu(&dlg);
    menu.setTitle(QStringLiteral("Device for %1").arg(PortName(n)));
    menu.addSection(QStringLiteral("%1 stands for").arg(PortName(n)));
    for (const PortChoice& choice : AvailablePortChoices()) {
        QAction* action = menu.addAction(choice.label);
        action->setCheckable(true);
        action->setChecked(choice.device == current);
        QObject::connect(action, &QAction::triggered, &dlg,
                         [&dlg, n, device = choice.device] { AssignPortDevice(dlg, n, device); });
    }
    if (menu.actions().size() == 1)
        menu.addAction(QStringLiteral("(no serial devices found)"))->setEnabled(false);
    menu.addSeparator();
    QAction* other = menu.addAction(QStringLiteral("Other…"));
    QObject::connect(other, &QAction::triggered, &dlg, [&dlg, n, current] {
        bool ok = false;
        const QString device = QInputDialog::getText(&dlg, QStringLiteral("Device for %1").arg(PortName(n)),
                                                     QStringLiteral("Path of the serial device:"),
                                                     QLineEdit::Normal, current, &ok)
                                   .trimmed();
        if (ok && !device.isEmpty()) AssignPortDevice(dlg, n, device);
    });
    menu.exec(globalPos);
}

}  // namespace

std::vector<PortChoice> AvailablePortChoices() {
    std::vector<PortChoice> choices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        QString label = info.portName();
        if (!info.description().isEmpty()) label += QStringLiteral(" — ") + info.description();
        const QString device = StablePath(info);
        if (device != info.systemLocation())
            label += QStringLiteral(" (%1)").arg(QFileInfo(device).fileName());
        choices.push_back({device, label});
    }
    // USB adapters (which have a vendor) before the board's own UARTs.
    std::stable_sort(choices.begin(), choices.end(), [](const PortChoice& a, const PortChoice& b) {
        return a.device.startsWith(QLatin1String("/dev/serial/")) &&
               !b.device.startsWith(QLatin1String("/dev/serial/"));
    });
    return choices;
}

void AssignPortDevice(CVfoControlDlg& dlg, int n, const QString& device) {
    SetPortDevice(PortName(n), device);
    UpdateToolTip(dlg, n);
    if (dlg.m_nComPort == n) {
        PortRadio(dlg, n)->setChecked(true);
        dlg.SendNotify(IDC_COM1 + n - 1, Notify::Clicked);
    }
}

void InstallPortAssignment(CVfoControlDlg& dlg) {
    for (int n = 1; n <= 4; ++n) {
        QAbstractButton* radio = PortRadio(dlg, n);
        UpdateToolTip(dlg, n);
        radio->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(
            radio, &QWidget::customContextMenuRequested, &dlg,
            [&dlg, radio, n](const QPoint& pos) { ShowPortMenu(dlg, n, radio->mapToGlobal(pos)); });
    }
    // From the keyboard: the menu of the selected port (COM1 when none is).
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), &dlg);
    QObject::connect(shortcut, &QShortcut::activated, &dlg, [&dlg] {
        const int n = dlg.m_nComPort >= 1 && dlg.m_nComPort <= 4 ? dlg.m_nComPort : 1;
        QAbstractButton* radio = PortRadio(dlg, n);
        ShowPortMenu(dlg, n, radio->mapToGlobal(radio->rect().bottomLeft()));
    });
}
