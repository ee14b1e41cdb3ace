#include "dialog/StatusLine.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QTextDocument>

namespace {

// Texts from the outside (a device path, an error from the network stack)
// are shown as they are, never as markup.
QLabel* PlainLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    // A text longer than the line is cut rather than the dialog widened; its
    // tooltip holds all of it.
    label->setMinimumWidth(1);
    return label;
}

// The label's text, and all of it in the tooltip, should the line cut it
// short. A tooltip that looks like markup is shown as markup, so it gets
// the text escaped.
void SetPlainText(QLabel& label, const QString& text) {
    label.setText(text);
    label.setToolTip(Qt::convertFromPlainText(text));
}

}  // namespace

CStatusLine::CStatusLine(QWidget* parent) : QWidget(parent) {
    m_link = PlainLabel(this);
    m_link->setAccessibleName(QStringLiteral("Serial link"));
    m_rigControl = new QCheckBox(QStringLiteral("Rig control"), this);
    m_rigControl->setAccessibleDescription(
        QStringLiteral("Lets other programs tune the VFO over the network"));
    m_rigState = PlainLabel(this);
    m_rigState->setAccessibleName(QStringLiteral("Rig control state"));

    auto* layout = new QHBoxLayout(this);
    // The link's text is mostly short ("COM1: /dev/ttyUSB0 is open."); the
    // rest of the line is for rig control's state, which can say why it
    // cannot listen.
    layout->addWidget(m_link);
    layout->addSpacing(layout->spacing() * 4);
    layout->addWidget(m_rigControl);
    layout->addWidget(m_rigState, 1);

    connect(m_rigControl, &QCheckBox::toggled, this, &CStatusLine::rigControlToggled);
}

QString CStatusLine::LinkText() const {
    return m_link->text();
}

QString CStatusLine::RigControlText() const {
    return m_rigState->text();
}

bool CStatusLine::IsRigControlChecked() const {
    return m_rigControl->isChecked();
}

void CStatusLine::SetRigControlChecked(bool checked) {
    const QSignalBlocker quiet(m_rigControl);
    m_rigControl->setChecked(checked);
}

void CStatusLine::SetLinkText(const QString& text) {
    SetPlainText(*m_link, text);
}

void CStatusLine::SetRigControlText(const QString& text) {
    SetPlainText(*m_rigState, text);
}
