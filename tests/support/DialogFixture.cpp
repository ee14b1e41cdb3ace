#include "tests/support/DialogFixture.h"

#include "link/SerialLink.h"
#include "res/resource.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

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

DialogTest::DialogTest() {
    SetPortDevice(QStringLiteral("COM1"), QString::fromStdString(vfo.SlavePath()));
}

DialogTest::~DialogTest() {
    dlg.reset();
    ResetSerialLinkForTesting();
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

void DialogTest::Click(int id) {
    QWidget* w = Control(id);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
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
