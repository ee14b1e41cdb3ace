#pragma once
// The web page's link for another device: a QR code a phone's camera opens,
// and the link itself to read or to copy to the clipboard. Opened from the
// status line's web row; whoever serves the page gives the link, which
// carries the key wherever the page needs one.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class CWebLinkBox : public QDialog {
    Q_OBJECT

public:
    explicit CWebLinkBox(QWidget* parent = nullptr);

    // The link to show (its QR code drawn anew); empty while nothing is served.
    void SetLink(const QString& link);
    QString Link() const { return m_link; }

    // Puts the link on the clipboard, as "Copy link" does.
    void CopyLink();

private:
    void ShowCode();

    QString m_link;
    QLabel* m_code = nullptr;
    QLineEdit* m_text = nullptr;
    QPushButton* m_copy = nullptr;
};
