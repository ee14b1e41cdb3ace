#pragma once
// A dialog built from a template, on QDialog: controls addressed by ID,
// notifications routed to member functions through the derived dialog's
// message map, data exchange between controls and member fields, window
// timers, and the keyboard rules of Windows dialogs (Enter outside a push
// button is "OK", Esc and the close box are "Cancel").

#include "framework/Afx.h"
#include "framework/DialogTemplate.h"
#include "framework/SliderCtrl.h"

#include <QBasicTimer>
#include <QDialog>
#include <QIcon>
#include <QPointer>

#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class CDataExchange;
class QAbstractButton;
class QLineEdit;

// What a control tells its dialog.
enum class Notify {
    Clicked,    // a button, check box or radio button was clicked
    KillFocus,  // an edit lost the keyboard focus
    HScroll,    // a horizontal trackbar was moved by the user
};

// One row of a dialog's message map: a notification of one control, or of a
// range of controls, bound to a member function. A range handler is told
// which control notified.
template <class Dialog>
struct MessageMapEntry {
    Notify code;
    int firstId;
    int lastId;
    void (Dialog::*handler)();
    void (Dialog::*idHandler)(int nID);

    static constexpr MessageMapEntry On(Notify code, int id, void (Dialog::*h)()) {
        return {code, id, id, h, nullptr};
    }
    static constexpr MessageMapEntry OnRange(Notify code, int first, int last, void (Dialog::*h)(int)) {
        return {code, first, last, nullptr, h};
    }
};

// Calls the handler that map binds to (id, code); false when none is bound.
template <class Dialog, std::size_t N>
bool DispatchMessageMap(Dialog* dialog, const MessageMapEntry<Dialog> (&map)[N], int id, Notify code) {
    for (const auto& entry : map) {
        if (entry.code != code || id < entry.firstId || id > entry.lastId) continue;
        if (entry.handler)
            (dialog->*entry.handler)();
        else
            (dialog->*entry.idHandler)(id);
        return true;
    }
    return false;
}

// The width of a text in the widget's font as its screen draws it, in
// logical pixels: at a device pixel ratio above 1 it can be more than the
// font's metrics say.
int DrawnTextWidth(const QWidget* w, const QString& text);

class CDialog : public QDialog {
    Q_OBJECT

public:
    explicit CDialog(const DlgTemplate& dlgTemplate, QWidget* pParentWnd = nullptr);
    ~CDialog() override;

    // Creates the controls, initialises the dialog and runs it modally.
    // Returns the code given to EndDialog (IDOK, IDCANCEL).
    INT_PTR DoModal();
    // Creates the controls, initialises the dialog and shows it without a
    // modal loop of its own (for embedding and for tests driving it).
    BOOL Create();
    // Ends the dialog with nResult: its window goes and its modal loop is
    // left, whatever filters its close event. While an EndHold lives the end
    // waits for it: the result is kept, the timers stop, notifications are
    // no longer delivered, and the dialog ends once the last hold is gone.
    void EndDialog(int nResult);
    bool IsEnded() const { return m_bEnded; }
    int GetResult() const { return m_nResult; }

    // Holds back the end of the dialog for a wait that must not be cut short
    // (a reply the VFO is sending): an end asked for meanwhile, by the user
    // or the system, follows from the event loop as soon as the last hold is
    // let go.
    class EndHold {
    public:
        explicit EndHold(CDialog& dialog);
        ~EndHold();
        EndHold(const EndHold&) = delete;
        EndHold& operator=(const EndHold&) = delete;

    private:
        QPointer<CDialog> m_dialog;
    };

    // TRUE: controls to fields, parsed and range checked; FALSE: fields to
    // controls. Returns FALSE when a field failed (its message was shown).
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    // Whether the last save exchange took in every one of these controls
    // (parsed and in range): all it visits when it succeeded, only those
    // before the refused one when it failed. A control it does not visit
    // never counts as taken in.
    bool TookIn(std::initializer_list<int> nIDs) const;

    QWidget* GetDlgItem(int nID) const;
    void CheckDlgButton(int nIDButton, UINT nCheck);
    UINT IsDlgButtonChecked(int nIDButton) const;
    QString GetDlgItemText(int nID) const;
    void SetDlgItemText(int nID, const QString& text);

    // Window timers: ticks arrive at OnTimer(nIDEvent), also while a modal
    // message box runs its own loop. A timer with the same ID is replaced.
    UINT SetTimer(UINT nIDEvent, UINT nElapse);
    BOOL KillTimer(UINT nIDEvent);
    bool IsTimerRunning(UINT nIDEvent) const;

    BOOL IsIconic() const { return isMinimized(); }
    void SetIcon(const QIcon& icon, BOOL bBigIcon);

    // Dialog units to pixels, through the dialog font's average character
    // width (x: width / 4) and height (y: height / 8). Once the controls are
    // built, the width is what the captions need where that is more, and the
    // height less where the window would not fit its screen's work area.
    QRect MapDialogRect(int x, int y, int cx, int cy) const;
    QSize BaseUnits() const { return m_baseUnits; }

    // A bar (a status line) across the dialog below the template's
    // controls: the dialog grows by its height, and is laid out anew so that
    // the whole still fits the screen.
    void SetBottomBar(QWidget* bar);

    // Delivers a notification as if control nID had sent it. Nothing is
    // delivered while a data exchange runs: the focus moves it makes are not
    // the user's.
    void SendNotify(int nID, Notify code);

protected:
    virtual BOOL OnInitDialog();  // base: load exchange; TRUE puts the focus on the first tab stop
    virtual void OnOK();          // save exchange; ends with IDOK when it succeeds
    virtual void OnCancel();      // ends with IDCANCEL, no exchange
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnPaint() {}
    virtual void OnTimer(UINT /*nIDEvent*/) {}
    // The derived dialog's message map; false when nothing is bound.
    virtual bool OnNotify(int /*nID*/, Notify /*code*/) { return false; }
    // Makes the widget of one template item; a derived dialog may supply its
    // own widget for an item (a drawn read-out in a frame, say).
    virtual QWidget* CreateControl(const DlgItem& item);

    // QDialog
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;  // Esc and the close box
    void accept() override;

private:
    void BuildControls();
    // Places the controls built for the template items, in template order,
    // so that every caption fits and no two neighbours overlap.
    void LayOutControls();
    // The vertical unit (see m_unitY16) at which the window fits its screen
    // with a bar of that height below the controls.
    int FittingUnitY16(int barHeight) const;
    // The controls at the units of the moment; the bar below them.
    void PlaceControls(int barHeight);
    void PlaceBottomBar(int barHeight);
    bool ControlsOverlap() const;
    // The height of the window's frame, title bar included, as far as it is
    // known before the window is shown.
    int FrameHeight() const;
    void Initialize();
    void ReleaseEnd();  // an EndHold let go
    // A save exchange refused the text of edit: it takes the focus with all
    // its text selected, at once, or when the notification that ran the
    // exchange is over.
    void FocusRefusedEdit(QLineEdit* edit);
    void FocusRefusedEditNow();

    const DlgTemplate& m_template;
    QSize m_baseUnits;
    // What MapDialogRect maps through, in sixteenths of a pixel: x per 4
    // dialog units, y per 8. The base units, unless the layout changed them.
    int m_unitX16 = 0;
    int m_unitY16 = 0;
    std::vector<QWidget*> m_widgets;  // one per template item, in template order
    // A caption wider than its control, and the room, in dialog units, the
    // control may take for it: to the right, or to both sides (centred).
    struct Caption {
        std::size_t item;
        int width;
        int roomStart;
        int roomEnd;
        bool centred;
    };
    std::vector<Caption> m_captions;
    QWidget* m_pBottomBar = nullptr;
    std::map<int, QWidget*> m_controls;
    std::vector<std::unique_ptr<std::vector<QAbstractButton*>>> m_radioGroups;
    std::vector<QWidget*> m_iconControls;
    std::map<UINT, QBasicTimer> m_timers;
    bool m_bBuilt = false;
    bool m_bEnded = false;
    int m_nResult = 0;
    int m_nEndHolds = 0;
    std::optional<int> m_pendingEnd;  // the result of an end that waits for its holds
    int m_nExchanging = 0;            // data exchanges under way, and their focus moves
    int m_nNotifying = 0;             // notifications being handled, nested ones included
    QPointer<QLineEdit> m_pRefusedEdit;
    std::vector<int> m_takenIn;  // by the last save exchange

    friend class CDataExchange;
};

// One pass of data exchange. A failed field ends the pass: the fields before
// it keep their new values, the fields after it are not touched, and the
// focus goes to the offending edit with its text selected.
class CDataExchange {
public:
    CDataExchange(CDialog* pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

    QWidget* PrepareCtrl(int nIDC);
    QLineEdit* PrepareEditCtrl(int nIDC);
    void Fail();
    bool Failed() const { return m_bFailed; }
    // The controls taken in, in exchange order, once the pass is over: the
    // control being exchanged counts only when the next one is prepared or
    // the pass ends without a failure.
    std::vector<int> TakenIn() &&;

    const BOOL m_bSaveAndValidate;
    CDialog* const m_pDlgWnd;

private:
    void Visit(int nIDC);

    QLineEdit* m_pLastEdit = nullptr;
    bool m_bFailed = false;
    std::optional<int> m_current;  // the control being exchanged
    std::vector<int> m_takenIn;
};

// The exchange functions: unsigned and signed decimal text, free text, check
// state, and the binding of a control wrapper; DDV_* check a range after the
// value has been stored in its field.
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, QString& value);
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
void DDX_Control(CDataExchange* pDX, int nIDC, CSliderCtrl& control);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);

// A signed quantity kept modulo 2^32 in an unsigned field (an offset that is
// added with wrap-around): shown as the signed number, taken in from it or
// from its unsigned spelling (ParseWrappedText), range checked as signed.
void DDX_TextWrapped(CDataExchange* pDX, int nIDC, UINT& value);
void DDV_MinMaxWrapped(CDataExchange* pDX, UINT value, int minVal, int maxVal);

// The framework's stock texts for a failed exchange; the range text takes the
// limits as %1 and %2.
extern const char* const kMsgNotPositiveInteger;
extern const char* const kMsgNotInteger;
extern const char* const kMsgOutOfRange;
