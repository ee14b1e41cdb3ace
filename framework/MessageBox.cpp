#include "framework/Afx.h"
#include "framework/WinApp.h"

#include <QApplication>
#include <QDebug>
#include <QMessageBox>

namespace {

MessageBoxHandler& Handler() {
    static MessageBoxHandler handler;
    return handler;
}

int g_openBoxes = 0;

QMessageBox::Icon IconOf(UINT type) {
    switch (type & 0xF0u) {
        case MB_ICONSTOP:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONEXCLAMATION:
            return QMessageBox::Warning;
        default:
            return QMessageBox::NoIcon;
    }
}

}  // namespace

MessageBoxHandler AfxSetMessageBoxHandler(MessageBoxHandler handler) {
    MessageBoxHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

bool AfxIsMessageBoxOpen() {
    return g_openBoxes > 0;
}

int AfxMessageBox(const QString& text, UINT nType, const QString& detail) {
    const bool yesNo = (nType & 0x0Fu) == MB_YESNO;
    if (AfxIsEnding()) {
        // Nobody may be there to answer (the terminal is gone, the user
        // logged out): the box's default answer at once, and its text where
        // someone at a terminal still sees it.
        qWarning().noquote() << (detail.isEmpty() ? text : text + QLatin1Char(' ') + detail);
        return yesNo ? IDNO : IDOK;
    }
    const MessageBoxRequest request{QCoreApplication::applicationName(), text, detail, nType};
    ++g_openBoxes;
    int result = IDOK;
    if (Handler()) {
        result = Handler()(request);
    } else {
        // Texts carry paths and reasons from outside (the settings, a typed
        // name), so they are shown as plain text, never as markup: a rich
        // text would load an <img> as soon as it is set and offer a link to
        // open. QMessageBox has a plain format for its main text only (its
        // informative text is taken as markup when it looks like some), so
        // the detail goes below the text in the same label.
        QWidget* owner =
            QApplication::activeModalWidget() ? QApplication::activeModalWidget() : AfxGetMainWnd();
        QMessageBox box(IconOf(nType), request.caption, QString(),
                        yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, owner);
        if (yesNo) box.setDefaultButton(QMessageBox::No);
        box.setTextFormat(Qt::PlainText);
        box.setText(detail.isEmpty() ? text : text + QStringLiteral("\n\n") + detail);
        const int answer = box.exec();
        if (yesNo) result = answer == QMessageBox::Yes ? IDYES : IDNO;
    }
    --g_openBoxes;
    return result;
}
