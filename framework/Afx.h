#pragma once
// The few types, constants and global services of the Windows class framework
// that the dialog code is written against, provided on Qt.

#include <QString>

#include <functional>

class CWinApp;
class QWidget;

using BOOL = int;
using UINT = unsigned int;
using BYTE = unsigned char;
using INT_PTR = long long;
#ifndef TRUE
inline constexpr BOOL TRUE = 1;
#endif
#ifndef FALSE
inline constexpr BOOL FALSE = 0;
#endif

// Commands and results every dialog knows, and the ID of controls no code
// addresses.
#ifndef IDOK
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
#endif
inline constexpr int IDC_STATIC = -1;

// Message box styles (the subset the program uses).
inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_YESNO = 0x0004;  // answered IDYES or IDNO; No is the default
inline constexpr UINT MB_ICONSTOP = 0x0010;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;

// Check states of buttons.
inline constexpr UINT BST_UNCHECKED = 0;
inline constexpr UINT BST_CHECKED = 1;
inline constexpr UINT BST_INDETERMINATE = 2;

// Shows a modal message box owned by the active modal window (else the main
// window), captioned with the application's name, with the icon and the
// buttons of nType (OK, or Yes and No). detail, when given, is shown below
// the text: which device, which file, and why. Every text is plain text.
int AfxMessageBox(const QString& text, UINT nType = MB_OK | MB_ICONEXCLAMATION, const QString& detail = {});

// The one seam for message boxes: a handler installed here receives every
// message instead of a window being shown, and its result is the box's
// result. Tests install a recorder; an empty handler restores real boxes.
struct MessageBoxRequest {
    QString caption;
    QString text;
    QString detail;
    UINT type;
};
using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;
MessageBoxHandler AfxSetMessageBoxHandler(MessageBoxHandler handler);

// True while a message box of ours is open (its nested event loop runs).
bool AfxIsMessageBoxOpen();

CWinApp* AfxGetApp();
QWidget* AfxGetMainWnd();
// The application's run is ending (CWinApp::EndRun): nothing modal opens.
bool AfxIsEnding();
