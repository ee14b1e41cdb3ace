// The start-up and memory baseline: a bare QApplication and QDialog holding
// the controls of dialog template 102, one plain Qt widget per item of the
// same kind (edits, push buttons, check boxes, radio buttons, the slider,
// group boxes, static texts, the frame and the icon), built directly with Qt
// Widgets. Only the item list is taken from the template, so the number and
// kinds of controls and the window size match the program's; none of the
// framework, the dialog's logic, settings or the serial link is here. It ends
// the same way as the program's bench build, through FirstPaint.

#include "bench/process/FirstPaint.h"
#include "res/Template102.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

namespace {

QWidget* MakeControl(const DlgItem& item, QWidget* parent) {
    const QString caption = QString::fromLatin1(item.caption ? item.caption : "");
    switch (item.kind) {
        case DlgKind::Static:
            return new QLabel(caption, parent);
        case DlgKind::GroupBox:
            return new QGroupBox(caption, parent);
        case DlgKind::Frame:
            return new QFrame(parent);
        case DlgKind::Icon:
            return new QLabel(parent);
        case DlgKind::Edit:
            return new QLineEdit(parent);
        case DlgKind::PushButton:
            return new QPushButton(caption, parent);
        case DlgKind::PushLikeCheck: {
            auto* button = new QPushButton(caption, parent);
            button->setCheckable(true);
            return button;
        }
        case DlgKind::CheckBox:
            return new QCheckBox(caption, parent);
        case DlgKind::Radio:
            return new QRadioButton(caption, parent);
        case DlgKind::Trackbar:
            return new QSlider(Qt::Horizontal, parent);
    }
    return new QWidget(parent);
}

void InstallProbe() {
    WatchFirstPaint([](QDialog* dialog) { HandleCommonRun(dialog); });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const DlgTemplate& t = VfoControlTemplate();
    QDialog dialog;
    dialog.setWindowTitle(QString::fromLatin1(t.title));
    // Dialog units at the default font, roughly: the size matters, not the look.
    const QFontMetrics fm(dialog.font());
    const auto px = [&fm](int x, int y) {
        return QPoint(x * fm.averageCharWidth() / 4, y * fm.height() / 8);
    };
    dialog.setFixedSize(px(t.cx, t.cy).x(), px(t.cx, t.cy).y());
    for (std::size_t i = 0; i < t.count; ++i) {
        const DlgItem& item = t.items[i];
        MakeControl(item, &dialog)
            ->setGeometry(
                QRect(px(item.x, item.y), QSize(px(item.cx, item.cy).x(), px(item.cx, item.cy).y())));
    }
    return dialog.exec();
}
