// CDialog at run time: the modal loop and its end, the holds on that end,
// notifications and the keyboard, control access, and window timers. The
// window is built from the template in DialogBuild.cpp; the data exchange
// is in DataExchange.cpp.

#include "framework/Dialog.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

void CDialog::Initialize() {
    BuildControls();
    if (!OnInitDialog()) return;
    // TRUE from OnInitDialog: the first tab stop in template order takes the focus.
    for (std::size_t i = 0; i < m_template.count; ++i) {
        QWidget* w = GetDlgItem(m_template.items[i].id);
        if (w && w->focusPolicy() == Qt::StrongFocus) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

BOOL CDialog::Create() {
    Initialize();
    show();
    return TRUE;
}

INT_PTR CDialog::DoModal() {
    if (AfxIsEnding()) return IDCANCEL;
    Initialize();
    if (!m_bEnded) exec();
    return m_nResult;
}

void CDialog::EndDialog(int nResult) {
    if (m_bEnded) return;
    for (auto& entry : m_timers)
        entry.second.stop();
    if (m_nEndHolds > 0) {
        // The first end asked for is the one that follows.
        if (!m_pendingEnd) m_pendingEnd = nResult;
        return;
    }
    m_bEnded = true;
    m_nResult = nResult;
    done(nResult);
    // done() closes the window through a close event, and an application's
    // event filter can refuse that (one that keeps the user from closing the
    // window). An ended dialog whose window stayed would never leave its
    // loop, and nothing could end it any more: hidden, it leaves the loop.
    if (isVisible()) hide();
}

CDialog::EndHold::EndHold(CDialog& dialog) : m_dialog(&dialog) {
    ++dialog.m_nEndHolds;
}

CDialog::EndHold::~EndHold() {
    if (m_dialog) m_dialog->ReleaseEnd();
}

void CDialog::ReleaseEnd() {
    if (--m_nEndHolds > 0 || !m_pendingEnd) return;
    // From the event loop: the hold is let go inside the wait's own
    // handlers, which finish first. A dialog destroyed meanwhile drops it.
    QMetaObject::invokeMethod(
        this, [this] { EndDialog(*m_pendingEnd); }, Qt::QueuedConnection);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

bool CDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        // A popup (an edit's context menu) or one of our own message boxes
        // takes the focus only for a moment; neither counts as leaving the edit.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && !AfxIsMessageBoxOpen()) {
            bool ok = false;
            const int id = watched->objectName().toInt(&ok);
            if (ok) SendNotify(id, Notify::KillFocus);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CDialog::SendNotify(int nID, Notify code) {
    if (m_bEnded || m_pendingEnd || m_nExchanging > 0) return;
    ++m_nNotifying;
    if (!OnNotify(nID, code) && code == Notify::Clicked) {
        if (nID == IDOK) OnOK();
        if (nID == IDCANCEL) OnCancel();
    }
    // The event behind the notification is not over yet: a click into another
    // edit goes on to focus that edit, and an edit's own focus loss ends by
    // clearing its selection and hiding its caret. The refused edit takes
    // the focus once all of that is done.
    if (--m_nNotifying == 0 && m_pRefusedEdit)
        QMetaObject::invokeMethod(this, &CDialog::FocusRefusedEditNow, Qt::QueuedConnection);
}

void CDialog::FocusRefusedEdit(QLineEdit* edit) {
    m_pRefusedEdit = edit;
    if (m_nNotifying == 0) FocusRefusedEditNow();
}

void CDialog::FocusRefusedEditNow() {
    QLineEdit* edit = m_pRefusedEdit;
    m_pRefusedEdit = nullptr;
    if (!edit || m_bEnded) return;
    ++m_nExchanging;  // still the exchange's move: the edit it leaves notifies nothing
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    --m_nExchanging;
}

QWidget* CDialog::GetDlgItem(int nID) const {
    const auto it = m_controls.find(nID);
    return it == m_controls.end() ? nullptr : it->second;
}

void CDialog::CheckDlgButton(int nIDButton, UINT nCheck) {
    QWidget* w = GetDlgItem(nIDButton);
    if (auto* box = qobject_cast<QCheckBox*>(w)) {
        box->setCheckState(nCheck == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                       : (nCheck ? Qt::Checked : Qt::Unchecked));
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setChecked(nCheck != BST_UNCHECKED);
    }
}

UINT CDialog::IsDlgButtonChecked(int nIDButton) const {
    QWidget* w = GetDlgItem(nIDButton);
    if (auto* box = qobject_cast<QCheckBox*>(w)) {
        switch (box->checkState()) {
            case Qt::Checked:
                return BST_CHECKED;
            case Qt::PartiallyChecked:
                return BST_INDETERMINATE;
            default:
                return BST_UNCHECKED;
        }
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    return BST_UNCHECKED;
}

QString CDialog::GetDlgItemText(int nID) const {
    QWidget* w = GetDlgItem(nID);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    return {};
}

void CDialog::SetDlgItemText(int nID, const QString& text) {
    QWidget* w = GetDlgItem(nID);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(text);
}

UINT CDialog::SetTimer(UINT nIDEvent, UINT nElapse) {
    // As on Windows, a period below 10 ms is raised to 10 ms and a huge one
    // capped, so a timer never fires on every pass of the event loop.
    constexpr UINT kMinimum = 10, kMaximum = 0x7FFFFFFF;
    const UINT period = std::clamp(nElapse, kMinimum, kMaximum);
    m_timers[nIDEvent].start(static_cast<int>(period), Qt::PreciseTimer, this);
    return nIDEvent;
}

BOOL CDialog::KillTimer(UINT nIDEvent) {
    const auto it = m_timers.find(nIDEvent);
    if (it == m_timers.end() || !it->second.isActive()) return FALSE;
    it->second.stop();
    return TRUE;
}

bool CDialog::IsTimerRunning(UINT nIDEvent) const {
    const auto it = m_timers.find(nIDEvent);
    return it != m_timers.end() && it->second.isActive();
}

void CDialog::timerEvent(QTimerEvent* event) {
    for (const auto& [id, timer] : m_timers) {
        if (timer.timerId() == event->timerId()) {
            if (!m_bEnded && !m_pendingEnd) OnTimer(id);
            return;
        }
    }
    QDialog::timerEvent(event);
}

void CDialog::SetIcon(const QIcon& icon, BOOL /*bBigIcon*/) {
    // Qt keeps one icon set for every size; the static icon controls show it
    // too. The big and the small icon are mostly one: set again, it would
    // only tell every control once more that the window's icon changed.
    if (testAttribute(Qt::WA_SetWindowIcon) && windowIcon().cacheKey() == icon.cacheKey()) return;
    setWindowIcon(icon);
    for (QWidget* w : m_iconControls)
        static_cast<QLabel*>(w)->setPixmap(icon.pixmap(32, 32));
}

void CDialog::paintEvent(QPaintEvent*) {
    OnPaint();
}

void CDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            // A focused push button takes Enter itself; anywhere else it is "OK".
            auto* button = qobject_cast<QPushButton*>(focusWidget());
            if (button && !button->isCheckable()) {
                button->click();
            } else {
                SendNotify(IDOK, Notify::Clicked);
            }
            return;
        }
        case Qt::Key_Escape:
            reject();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

void CDialog::reject() {
    SendNotify(IDCANCEL, Notify::Clicked);
}

void CDialog::accept() {
    SendNotify(IDOK, Notify::Clicked);
}
