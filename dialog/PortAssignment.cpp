#include "dialog/PortAssignment.h"

#include "dialog/VfoControlDlg.h"
#include "framework/WinApp.h"
#include "res/resource.h"
#include "vfo/VfoLink.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>
#include <QShortcut>
#include <QTextDocument>

#include <utility>

namespace {

QString PortName(int n) {
    return QString::fromLatin1(ComPortName(n));
}

QAbstractButton* PortRadio(CVfoControlDlg& dlg, int n) {
    return qobject_cast<QAbstractButton*>(dlg.GetDlgItem(IDC_COM1 + n - 1));
}

void UpdateToolTip(CVfoControlDlg& dlg, int n) {
    QAbstractButton* radio = PortRadio(dlg, n);
    if (!radio) return;
    QString text = QStringLiteral("%1 = %2\n").arg(PortName(n), PortDevice(PortName(n)));
    if (dlg.m_nComPort == n) text += dlg.LinkStateText() + QLatin1Char('\n');
    text += QStringLiteral("Right-click (or Ctrl+P) to choose the device.");
    // A tooltip that looks like markup is shown as markup: paths and device
    // names are shown as they are.
    radio->setToolTip(Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap));
}

void UpdateToolTips(CVfoControlDlg& dlg) {
    for (int n = 1; n <= 4; ++n)
        UpdateToolTip(dlg, n);
}

// For a menu line: '&' would mark a shortcut, a tab start the shortcut column.
QString MenuText(const QString& text) {
    return OneLine(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void ShowPortMenu(CVfoControlDlg& dlg, int n, const QPoint& globalPos) {
    // Once the run ends nothing opens any more, as for boxes and dialogs.
    if (AfxIsEnding()) return;
    const QString current = PortDevice(PortName(n));
    QMenu menu(&dlg);
    menu.setTitle(QStringLiteral("Device for %1").arg(PortName(n)));
    menu.addSection(QStringLiteral("%1 stands for").arg(PortName(n)));
    for (const PortMenuLine& line : PortMenuLines(PortName(n))) {
        QAction* action = menu.addAction(line.choice.label);
        action->setCheckable(true);
        action->setChecked(line.current);
        QObject::connect(action, &QAction::triggered, &dlg,
                         [&dlg, n, device = line.choice.device] { AssignPortDevice(dlg, n, device); });
    }
    if (menu.actions().size() == 1)
        menu.addAction(QStringLiteral("(no serial devices found)"))->setEnabled(false);
    menu.addSeparator();
    QAction* other = menu.addAction(QStringLiteral("Other…"));
    QObject::connect(other, &QAction::triggered, &dlg, [&dlg, n, current] {
        if (AfxIsEnding()) return;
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

QString PortChoiceLabel(const PortFacts& facts) {
    QString who = DeviceName(facts.manufacturer, facts.description);
    if (!facts.serialNumber.isEmpty())
        who += (who.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("serial ") +
               facts.serialNumber;
    QString where = facts.device;
    if (facts.device != facts.systemLocation)
        where += QStringLiteral(" (%1)").arg(QFileInfo(facts.systemLocation).fileName());
    return MenuText(who.isEmpty() ? where : who + QStringLiteral(" — ") + where);
}

std::vector<PortMenuLine> PortMenuLines(const QString& portName) {
    const QString current = PortDevice(portName);
    std::vector<PortMenuLine> lines;
    for (PortChoice& choice : AvailablePortChoices()) {
        const bool isCurrent = choice.device == current;
        lines.push_back({std::move(choice), isCurrent});
    }
    return lines;
}

QString ComPortChoiceLabel(const QString& portName, const QString& description) {
    return MenuText(description.isEmpty() ? portName : portName + QStringLiteral(" — ") + description);
}

QString CVfoControlDlg::LinkStateText() const {
    const char* name = ComPortName(m_nComPort);
    return ::LinkStateText(name ? QString::fromLatin1(name) : QString(), Link());
}

void AssignPortDevice(CVfoControlDlg& dlg, int n, const QString& device) {
    if (const QString reason = SetPortDevice(PortName(n), device); !reason.isEmpty()) {
        AfxMessageBox(SettingsNotSavedText(reason));
        return;
    }
    UpdateToolTip(dlg, n);
    if (dlg.m_nComPort == n) {
        PortRadio(dlg, n)->setChecked(true);
        dlg.SendNotify(IDC_COM1 + n - 1, Notify::Clicked);
    }
}

void InstallPortAssignment(CVfoControlDlg& dlg) {
    // The link's state shows quietly: no message box, the port's tooltip.
    QObject::connect(&dlg.GetStation(), &Station::linkStateChanged, &dlg, [&dlg] {
        UpdateToolTips(dlg);
        emit dlg.linkStateChanged(dlg.LinkStateText());
    });
    UpdateToolTips(dlg);
    for (int n = 1; n <= 4; ++n) {
        QAbstractButton* radio = PortRadio(dlg, n);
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
