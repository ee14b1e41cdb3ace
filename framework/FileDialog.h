#pragma once
// The file dialog of the dialog framework, on QFileDialog: an open or a save
// dialog with a filter, an optional default extension and initial file name,
// run modally with DoModal().
//
//   CFileDialog dlg(FALSE, "vfo", "dds_values", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
//                   "DDS VFO Files (*.vfo)", this);
//   if (dlg.DoModal() == IDOK) Save(dlg.GetPathName());
//
// Every file dialog goes through one seam, like the message boxes: a handler
// installed with AfxSetFileDialogHandler answers in place of the window (tests
// choose a path or cancel and look at what was asked).
//
// A dialog opens in the folder of the file last stored or read
// (RememberFileFolder), which the program keeps in its own settings; the first
// time, or when that folder is gone, in the user's documents (DefaultFileFolder).
// Never in the current folder: started from a shortcut that is the program's
// own, which a user may not write to.

#include "framework/Afx.h"

#include <QString>

#include <functional>
#include <memory>

class QFileDialog;
class QWidget;

// Dialog flags (the subset the program uses).
inline constexpr UINT OFN_OVERWRITEPROMPT = 0x0002;  // ask before an existing file is replaced
inline constexpr UINT OFN_HIDEREADONLY = 0x0004;     // no "open read-only" box; Qt never shows one

// What a file dialog asks: everything its caller passed in.
struct FileDialogRequest {
    bool openFileDialog = true;  // true: open an existing file; false: save
    QString defaultExt;          // without the dot; empty: none
    QString fileName;            // proposed name; empty: none
    UINT flags = 0;
    QString filter;  // Qt's form, "Label (*.ext)"; empty: all files
    QString folder;  // where it opens: StartFileFolder() when it was made
};

// How the user answered: IDOK with the path as chosen or typed (the default
// extension is added afterwards, as for a real dialog), or IDCANCEL.
struct FileDialogReply {
    int result = IDCANCEL;
    QString path;
};

using FileDialogHandler = std::function<FileDialogReply(const FileDialogRequest&)>;
// Installs handler for every file dialog from now on and returns the one it
// replaces; an empty handler restores real dialogs.
FileDialogHandler AfxSetFileDialogHandler(FileDialogHandler handler);

class CFileDialog {
public:
    CFileDialog(BOOL bOpenFileDialog, const QString& defaultExt = {}, const QString& fileName = {},
                UINT flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const QString& filter = {},
                QWidget* pParentWnd = nullptr);

    // IDOK when the user chose a file, IDCANCEL when the dialog was cancelled
    // or closed.
    INT_PTR DoModal();
    // The full path of the chosen file, valid after DoModal() returned IDOK.
    QString GetPathName() const { return m_pathName; }

private:
    FileDialogRequest m_request;
    QWidget* m_pParentWnd = nullptr;
    QString m_pathName;
};

// The platform's part, one file each (FileDialogUnix.cpp,
// FileDialogWindows.cpp): the dialog DoModal shows where no handler answers,
// set up to ask before a file is replaced when confirmOverwrite is true; and
// the user's documents folder on Windows, the home folder elsewhere.
std::unique_ptr<QFileDialog> NewFileDialog(QWidget* parent, bool confirmOverwrite);
QString DefaultFileFolder();
// The folder remembered by RememberFileFolder while it exists, else DefaultFileFolder().
QString StartFileFolder();
// Remembers the folder of the file at path, one the user has just stored or
// read, for the next file dialog (settings group "Files", key "LastFolder").
// Returns why it could not be kept, or an empty string; the store's file is
// never replaced by one it could not write whole.
QString RememberFileFolder(const QString& path);

// path with ".ext" appended when its file name has no extension (no dot) and
// ext is not empty; otherwise path itself.
QString WithDefaultExtension(const QString& path, const QString& ext);
