// Data exchange between a dialog's controls and its member fields: one pass
// visits the controls in the order DoDataExchange names them, and a field
// that fails stops the pass with the framework's stock message.

#include "framework/Dialog.h"
#include "framework/NumberText.h"

#include <QLineEdit>
#include <QSlider>

#include <algorithm>
#include <utility>

const char* const kMsgNotPositiveInteger = "Geben Sie bitte eine positive ganze Zahl ein.";
const char* const kMsgNotInteger = "Geben Sie bitte eine ganze Zahl ein.";
const char* const kMsgOutOfRange = "Geben Sie bitte eine ganze Zahl zwischen %1 und %2 ein.";

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    ++m_nExchanging;
    DoDataExchange(&dx);
    --m_nExchanging;
    const bool failed = dx.Failed();
    if (bSaveAndValidate) m_takenIn = std::move(dx).TakenIn();
    return failed ? FALSE : TRUE;
}

bool CDialog::TookIn(std::initializer_list<int> nIDs) const {
    return std::all_of(nIDs.begin(), nIDs.end(), [this](int id) {
        return std::find(m_takenIn.begin(), m_takenIn.end(), id) != m_takenIn.end();
    });
}

void CDataExchange::Visit(int nIDC) {
    // A control is prepared only while the pass goes on, so the one before
    // it has passed its checks.
    if (m_current) m_takenIn.push_back(*m_current);
    m_current = nIDC;
}

std::vector<int> CDataExchange::TakenIn() && {
    if (m_current && !m_bFailed) m_takenIn.push_back(*m_current);
    m_current.reset();
    return std::move(m_takenIn);
}

QWidget* CDataExchange::PrepareCtrl(int nIDC) {
    Visit(nIDC);
    return m_pDlgWnd->GetDlgItem(nIDC);
}

QLineEdit* CDataExchange::PrepareEditCtrl(int nIDC) {
    Visit(nIDC);
    m_pLastEdit = qobject_cast<QLineEdit*>(m_pDlgWnd->GetDlgItem(nIDC));
    return m_pLastEdit;
}

void CDataExchange::Fail() {
    m_bFailed = true;
    if (m_bSaveAndValidate && m_pLastEdit) m_pDlgWnd->FocusRefusedEdit(m_pLastEdit);
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
    if (pDX->Failed()) return;
    QLineEdit* edit = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        edit->setText(QString::number(value));
        return;
    }
    const auto parsed = ParseUnsignedText(edit->text());
    if (!parsed) {
        AfxMessageBox(QString::fromLatin1(kMsgNotPositiveInteger));
        pDX->Fail();
        return;
    }
    value = *parsed;
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
    if (pDX->Failed()) return;
    QLineEdit* edit = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        edit->setText(QString::number(value));
        return;
    }
    const auto parsed = ParseSignedText(edit->text());
    if (!parsed) {
        AfxMessageBox(QString::fromLatin1(kMsgNotInteger));
        pDX->Fail();
        return;
    }
    value = *parsed;
}

void DDX_TextWrapped(CDataExchange* pDX, int nIDC, UINT& value) {
    if (pDX->Failed()) return;
    QLineEdit* edit = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        edit->setText(QString::number(static_cast<int>(value)));
        return;
    }
    const auto parsed = ParseWrappedText(edit->text());
    if (!parsed) {
        // The field takes a sign: a "positive" number is not what it asks for.
        AfxMessageBox(QString::fromLatin1(kMsgNotInteger));
        pDX->Fail();
        return;
    }
    value = *parsed;
}

void DDX_Text(CDataExchange* pDX, int nIDC, QString& value) {
    if (pDX->Failed()) return;
    QLineEdit* edit = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = edit->text();
    else
        edit->setText(value);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    if (pDX->Failed()) return;
    pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = static_cast<int>(pDX->m_pDlgWnd->IsDlgButtonChecked(nIDC));
        return;
    }
    if (value < 0 || value > 2) value = 0;  // not a check state
    pDX->m_pDlgWnd->CheckDlgButton(nIDC, static_cast<UINT>(value));
}

void DDX_Control(CDataExchange* pDX, int nIDC, CSliderCtrl& control) {
    if (!control.GetSafeSlider()) control.Attach(qobject_cast<QSlider*>(pDX->PrepareCtrl(nIDC)));
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
    if (pDX->Failed() || !pDX->m_bSaveAndValidate) return;
    if (value < minVal || value > maxVal) {
        AfxMessageBox(QString::fromLatin1(kMsgOutOfRange).arg(minVal).arg(maxVal));
        pDX->Fail();
    }
}

void DDV_MinMaxWrapped(CDataExchange* pDX, UINT value, int minVal, int maxVal) {
    DDV_MinMaxInt(pDX, static_cast<int>(value), minVal, maxVal);
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
    if (pDX->Failed() || !pDX->m_bSaveAndValidate) return;
    if (value < minVal || value > maxVal) {
        AfxMessageBox(QString::fromLatin1(kMsgOutOfRange).arg(minVal).arg(maxVal));
        pDX->Fail();
    }
}
