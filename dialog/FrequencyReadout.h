#pragma once
// The large frequency read-out: the white sunken frame at the top of the VFO
// control dialog (template item at 13, 4, 223 x 34 DLU) and the text that
// ShowFrequency computes for it.
//
// The text belongs at (22, 9) in the dialog's client coordinates, drawn from
// the dialog's paint handler. Qt paints a widget only in its own paintEvent,
// so the dialog hands the text over with SetText and this widget draws it at
// that same dialog position.

#include <QFont>
#include <QFrame>
#include <QString>

#include <optional>

class CFrequencyReadout : public QFrame {
    Q_OBJECT

public:
    explicit CFrequencyReadout(QWidget* parent = nullptr);

    // Stores the text and schedules a repaint only when it differs from the
    // text shown: the dialog calls this from its own paint handler, and a
    // repaint asked for while painting would paint for ever.
    void SetText(const QString& text);
    QString Text() const { return m_text; }

    // The font of the text: the face of the widget's font (the dialog's,
    // which it inherits) at the pixel size whose character cell
    // (QFontMetrics::height()) is 50 px, or the largest below it where 50 px
    // exactly is not to be had.
    QFont ReadoutFont() const;
    // The font the current text is painted in: ReadoutFont(), condensed
    // horizontally (same 50 px cell) just enough that the text ends inside
    // the frame. A face of Arial's width fits the frame; a wider face (DejaVu
    // Sans runs about 12 % wider than Arial) would otherwise lose the "Hz".
    QFont TextFont() const;

    // Where the text's top-left corner goes, in the parent's client coordinates.
    static constexpr QPoint kTextOrigin{22, 9};
    static constexpr int kCellHeight = 50;
    // RGB(0, 3, 193)
    static constexpr QRgb kTextColour = 0xff0003c1;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_text;
    mutable std::optional<QFont> m_readoutFont;  // ReadoutFont() for the current font
};
