#pragma once
// The slim line under the dialog's controls: on the left what the serial
// link is doing, on the right network rig control, a check box to switch it
// on and off and its state beside it. It only shows: whoever owns the link
// or the server sets the texts and listens to the check box.
//
// Each switch at the right (rig control now; one more is a row of the table
// in StatusLine.cpp) has a room of its own, as wide as the longest state it
// says in the usual course, so that its check box stays in one place whatever
// the texts; the link's text has the rest of the line. A text longer than
// its room gives way in the middle: in a device path first, so the sentence
// around it stays whole. The whole text is always in the tooltip.

#include <QString>
#include <QWidget>

#include <vector>

class QCheckBox;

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

public slots:
    // The serial link's state: the chosen port and its device, or why no
    // port is held.
    void SetLinkText(const QString& text);
    void SetRigControlText(const QString& text);

signals:
    // The user switched rig control on or off.
    void rigControlToggled(bool on);

private:
    class Part;  // a label that shows as much of its whole text as fits
    struct Switch {
        QCheckBox* box = nullptr;
        Part* state = nullptr;
    };

    Part* m_link = nullptr;
    std::vector<Switch> m_switches;  // in the order of the table of switches
};
