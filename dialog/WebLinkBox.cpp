#include "dialog/WebLinkBox.h"

#include "dialog/QrCode.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>

namespace {

// A phone reads a symbol this wide from across a desk; each module a whole
// number of device pixels, so that its edges stay sharp.
constexpr int kCodeSide = 220;  // logical pixels, at least

}  // namespace

CWebLinkBox::CWebLinkBox(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Web page link"));
    auto* layout = new QVBoxLayout(this);
    auto* hint = new QLabel(QStringLiteral("Open the page on a phone by its camera, or copy the link.\n"
                                           "Whoever has the link can tune the VFO while the page is served."),
                            this);
    hint->setTextFormat(Qt::PlainText);
    layout->addWidget(hint);

    m_code = new QLabel(this);
    m_code->setAccessibleName(QStringLiteral("QR code of the link"));
    m_code->setAlignment(Qt::AlignCenter);
    m_code->setTextFormat(Qt::PlainText);
    // Room for a code from the start, so that the box keeps its size
    // whether or not there is one.
    m_code->setMinimumSize(kCodeSide, kCodeSide);
    m_code->setWordWrap(true);
    layout->addWidget(m_code, 1);

    m_text = new QLineEdit(this);
    m_text->setReadOnly(true);
    m_text->setAccessibleName(QStringLiteral("Web page link"));
    layout->addWidget(m_text);

    auto* buttons = new QHBoxLayout;
    m_copy = new QPushButton(QStringLiteral("Copy link"), this);
    m_copy->setAccessibleDescription(QStringLiteral("Puts the link on the clipboard"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    buttons->addStretch(1);
    buttons->addWidget(m_copy);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(m_copy, &QPushButton::clicked, this, &CWebLinkBox::CopyLink);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    m_copy->setDefault(true);
    ShowCode();
}

void CWebLinkBox::SetLink(const QString& link) {
    if (link == m_link) return;
    m_link = link;
    ShowCode();
}

void CWebLinkBox::CopyLink() {
    if (!m_link.isEmpty()) QGuiApplication::clipboard()->setText(m_link);
}

void CWebLinkBox::ShowCode() {
    m_text->setText(m_link);
    m_text->setCursorPosition(0);
    m_copy->setEnabled(!m_link.isEmpty());
    if (m_link.isEmpty()) {
        m_code->setPixmap(QPixmap());
        m_code->setText(QStringLiteral("The page is not served."));
        return;
    }
    const QImage code = QrCodeImage(m_link);
    if (code.isNull()) {
        m_code->setPixmap(QPixmap());
        m_code->setText(QStringLiteral("No QR code in this build: copy the link."));
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const int device = qCeil(kCodeSide * ratio);
    const int scale = std::max(1, (device + code.width() - 1) / code.width());
    QPixmap pixmap =
        QPixmap::fromImage(code.scaled(code.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    pixmap.setDevicePixelRatio(ratio);
    m_code->setText(QString());
    m_code->setPixmap(pixmap);
    // A code larger than the room made grows the box now, not when the
    // event loop next lays it out.
    if (QLayout* boxLayout = layout()) boxLayout->activate();
}
