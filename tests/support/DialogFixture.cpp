#include "tests/support/DialogFixture.h"

#include "res/Template102.h"
#include "res/resource.h"
#include "vfo/VfoLink.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QTimerEvent>

#include <string>

MessageBoxRecorder::MessageBoxRecorder() {
    m_previous = AfxSetMessageBoxHandler([this](const MessageBoxRequest& request) {
        requests.push_back(request);
        if (onMessage) onMessage(request);
        return IDOK;
    });
}

MessageBoxRecorder::~MessageBoxRecorder() {
    AfxSetMessageBoxHandler(std::move(m_previous));
}

QStringList MessageBoxRecorder::texts() const {
    QStringList list;
    for (const auto& request : requests)
        list << request.text;
    return list;
}

ScanTickCounter::ScanTickCounter(CVfoControlDlg& dlg) : m_dlg(dlg) {
    dlg.installEventFilter(this);
}

bool ScanTickCounter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_dlg && event->type() == QEvent::Timer) {
        const int id = static_cast<QTimerEvent*>(event)->timerId();
        for (const auto& timer : QAbstractEventDispatcher::instance()->registeredTimers(&m_dlg)) {
            if (timer.timerId == id && timer.interval == static_cast<int>(m_dlg.m_nSpeed)) {
                ++ticks;
                if (onTick) onTick();
            }
        }
    }
    return false;
}

DialogTest::DialogTest() {
    SetPortDevice(QStringLiteral("COM1"), QString::fromStdString(vfo.SlavePath()));
}

DialogTest::~DialogTest() {
    dlg.reset();
}

CVfoControlDlg& DialogTest::OpenDialog(int comPort) {
    dlg = std::make_unique<CVfoControlDlg>();
    dlg->m_nComPort = comPort;
    dlg->Create();
    QApplication::setActiveWindow(dlg.get());
    dlg->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    return *dlg;
}

QWidget* DialogTest::Control(int id) const {
    QWidget* w = dlg->GetDlgItem(id);
    EXPECT_NE(w, nullptr) << "no control " << id;
    return w;
}

QLineEdit* DialogTest::Edit(int id) const {
    return qobject_cast<QLineEdit*>(Control(id));
}
QAbstractButton* DialogTest::Button(int id) const {
    return qobject_cast<QAbstractButton*>(Control(id));
}
QSlider* DialogTest::Slider() const {
    return qobject_cast<QSlider*>(Control(IDC_SLIDER));
}

QString DialogTest::ControlText(int id) const {
    return dlg->GetDlgItemText(id);
}
bool DialogTest::IsChecked(int id) const {
    return dlg->IsDlgButtonChecked(id) != BST_UNCHECKED;
}

QStringList DialogTest::State() const {
    const CVfoControlDlg& d = *dlg;
    QStringList lines;
    const auto field = [&lines](const char* name, const auto& value) {
        lines << QStringLiteral("%1=%2").arg(QLatin1String(name)).arg(value);
    };
    for (std::size_t i = 0; i < kMemories.size(); ++i) {
        lines << QStringLiteral("memory %1=%2 scan=%3")
                     .arg(i + 1)
                     .arg(d.*kMemories[i].frequency)
                     .arg(d.*kMemories[i].scan);
    }
    for (const Band& band : kBands)
        lines << QStringLiteral("band %1=%2 sub=%3")
                     .arg(QLatin1Char(band.letter))
                     .arg(d.m_vfo.correction[BandIndex(band)])
                     .arg(d.m_vfo.subtract[BandIndex(band)]);
    field("m_nComPort", d.m_nComPort);
    field("m_nScanIndex", d.m_nScanIndex);
    field("m_nSliderBase", d.m_nSliderBase);
    field("m_nStep", d.m_nStep);
    field("m_vfo.frequency", d.m_vfo.frequency);
    field("m_bScanSelection", d.m_bScanSelection);
    field("m_nSpeed", d.m_nSpeed);
    field("m_vfo.minFrequency", d.m_vfo.minFrequency);
    field("m_vfo.maxFrequency", d.m_vfo.maxFrequency);
    field("m_vfo.pttToGround", d.m_vfo.pttToGround);
    field("m_vfo.clockTrim", d.m_vfo.clockTrim);
    field("m_nVfo7MHz", d.m_nVfo7MHz);
    field("m_bVfoInvers", d.m_bVfoInvers);
    field("m_vfo.trxSplit", d.m_vfo.trxSplit);
    field("m_vfo.twoVfo", d.m_vfo.twoVfo);
    field("m_strBand", d.m_strBand);
    const DlgTemplate& t = VfoControlTemplate();
    for (std::size_t i = 0; i < t.count; ++i) {
        const DlgItem& item = t.items[i];
        switch (item.kind) {
            case DlgKind::Edit:
                lines << QStringLiteral("edit %1=%2").arg(item.id).arg(ControlText(item.id));
                break;
            case DlgKind::CheckBox:
            case DlgKind::PushLikeCheck:
            case DlgKind::Radio:
                lines << QStringLiteral("button %1=%2").arg(item.id).arg(d.IsDlgButtonChecked(item.id));
                break;
            default:
                break;
        }
    }
    lines << QStringLiteral("slider=%1").arg(Slider()->value());
    return lines;
}

void DialogTest::Click(int id) {
    QWidget* w = Control(id);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

void DialogTest::ReadFromVfo() {
    Click(IDC_READ_VFO);
    EXPECT_TRUE(WaitUntil([this] { return !dlg->Link().IsReading(); })) << "the read did not end";
}

void DialogTest::TypeInto(int id, const QString& text) {
    QLineEdit* edit = Edit(id);
    edit->setFocus(Qt::MouseFocusReason);
    edit->selectAll();
    // Typing replaces the selection; nothing typed, a Delete clears it.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

Bytes DialogTest::TakeBytes(std::size_t n) {
    const std::size_t want = m_taken + n;
    const bool arrived = WaitUntil([&] { return vfo.ReceivedBytes().size() >= want; });
    const Bytes all = vfo.ReceivedBytes();
    EXPECT_TRUE(arrived) << "the VFO received " << all.size() - m_taken << " of " << n << " bytes";
    const std::size_t end = std::min(all.size(), want);
    Bytes taken(all.begin() + static_cast<std::ptrdiff_t>(std::min(m_taken, end)),
                all.begin() + static_cast<std::ptrdiff_t>(end));
    m_taken = end;
    return taken;
}

bool DialogTest::NothingMoreSent(int waitMs) {
    QTest::qWait(waitMs);
    return vfo.ReceivedBytes().size() == m_taken;
}

LinkedPortTest::LinkedPortTest(const QString& name) : link(linkDir.filePath(name)) {
    std::string error;
    EXPECT_TRUE(vfo.MakeLink(link.toStdString(), &error)) << error;
    SetPortDevice(QStringLiteral("COM1"), link);
}

vfosim::PtyVfo& LinkedPortTest::PlugBackIn() {
    back = std::make_unique<vfosim::PtyVfo>();
    std::string error;
    EXPECT_TRUE(back->MakeLink(link.toStdString(), &error)) << error;
    return *back;
}
