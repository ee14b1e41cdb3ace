#pragma once
// The slim line under the dialog's controls: on the left what the serial
// link is doing, on the right network rig control, a check box to switch it
// on and off and its state beside it. It only shows: whoever owns the link
// or the server sets the texts and listens to the check box.

#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;

class CStatusLine : public QWidget {
    Q_OBJECT

public:
    explicit CStatusLine(QWidget* parent = nullptr);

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
    QLabel* m_link = nullptr;
    QCheckBox* m_rigControl = nullptr;
    QLabel* m_rigState = nullptr;
};
