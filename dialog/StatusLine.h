#pragma once
// The slim line under the dialog's controls: on the left what the serial
// link is doing, on the right network rig control, a check box to switch it
// on and off and its state beside it. It only shows: whoever owns the link
// or the server sets the texts and listens to the check box.
//
// Each switch at the right (rig control; the web page, once there is one to
// show; one more is a row of the table in StatusLine.cpp) has a room of its
// own, as wide as the longest state it says in the usual course, so that its
// check box stays in one place whatever the texts; the link's text has the
// rest of the line. A text longer than its room gives way in the middle: in
// a device path first, so the sentence around it stays whole. The whole
// text is always in the tooltip.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

class CWebLinkBox;
class QCheckBox;
class QToolButton;

class CStatusLine : public QWidget {
    Q_OBJECT

public:
    explicit CStatusLine(QWidget* parent = nullptr);

    // The whole texts, however much of them shows.
    QString LinkText() const;
    QString RigControlText() const;
    bool IsRigControlChecked() const;

    // The check box as its owner has it; no rigControlToggled() follows.
    void SetRigControlChecked(bool checked);

    // The web page's row: not there until the window is given a web page to
    // show, then under rig control's (the window grows by it), with a
    // "Link..." button that opens the link box. Its texts and switch may be
    // set before: the row shows them when it comes.
    void ShowWebRow();
    bool HasWebRow() const;
    QString WebText() const { return m_webText; }
    bool IsWebChecked() const { return m_webChecked; }
    QString WebLink() const { return m_webLink; }
    // The check box as its owner has it; no webToggled() follows.
    void SetWebChecked(bool checked);
    // The link box, opened or raised as "Link..." does; nullptr while there
    // is no link to give.
    CWebLinkBox* OpenWebLink();

public slots:
    // The serial link's state: the chosen port and its device, or why no
    // port is held.
    void SetLinkText(const QString& text);
    void SetRigControlText(const QString& text);
    void SetWebText(const QString& text);
    // Where another device opens the page, key and all; empty while it is
    // not served (the button is then greyed, an open link box says so).
    void SetWebLink(const QString& link);

signals:
    // The user switched rig control on or off.
    void rigControlToggled(bool on);
    // The user switched the web page on or off.
    void webToggled(bool on);

private:
    class Part;  // a label that shows as much of its whole text as fits
    struct Switch {
        QCheckBox* box = nullptr;
        Part* state = nullptr;
    };
    // The row of the table's switch `index`, built.
    void AddSwitch(std::size_t index);

    Part* m_link = nullptr;
    std::vector<Switch> m_switches;  // in the order of the table of switches; empty where not built
    QString m_webText;
    bool m_webChecked = false;
    QString m_webLink;
    QToolButton* m_webLinkButton = nullptr;
    QPointer<CWebLinkBox> m_webLinkBox;
};
