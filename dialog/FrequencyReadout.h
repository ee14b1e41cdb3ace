#pragma once
// The large frequency read-out: the white sunken frame at the top of the VFO
// control dialog (template item at 13, 4, 223 x 34 DLU) and the text that
// ShowFrequency computes for it.
//
// The text belongs at (22, 9) in the dialog's client coordinates, drawn from
// the dialog's paint handler. Qt paints a widget only in its own paintEvent,
// so the dialog hands the text over with SetText and this widget draws it at
// that same dialog position.
//
// The read-out also tunes: the wheel over a digit, a click on its upper or
// lower half, and with the focus the digit cursor's keys (Left/Right,
// Up/Down, Page Up/Page Down for ten steps, a typed digit) ask for the shown
// frequency to move by that digit's weight. The widget only asks: the dialog
// decides what the step does to the DDS frequency and redraws the text. A
// text that shows no plain frequency takes no input. Nothing of this shows
// until the pointer or the focus is on the read-out.
//
// The read-out's sources:
//   FrequencyReadout.cpp    the widget: painting and input
//   ReadoutFont.cpp         the font fitted to the cell and to the frame
//   ReadoutAccessible.cpp   what a screen reader hears and sets
//   vfo/ReadoutText.cpp, vfo/ReadoutDigits.cpp   the text and its digits, the core's: free of Qt

#include "dialog/ReadoutFont.h"
#include "vfo/ReadoutDigits.h"

#include <QFont>
#include <QFrame>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTextLayout>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class CFrequencyReadout : public QFrame {
    Q_OBJECT

public:
    explicit CFrequencyReadout(QWidget* parent = nullptr);

    // Stores the text and schedules a repaint only when it differs from the
    // text shown: the dialog calls this from its own paint handler, and a
    // repaint asked for while painting would paint for ever. Only the part of
    // the frame the text can cover is repainted.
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

    // The frequency the text shows, or nothing where it shows none (the
    // short forms of a negative value): then the read-out takes no input.
    std::optional<std::uint32_t> Frequency() const { return m_frequency; }
    // Asks for the shown frequency to become hertz: a step from what the
    // digits show now. Does nothing while they show no frequency.
    void RequestFrequency(std::uint32_t hertz);

    // The character cell of each digit (kReadoutDigits order) in this
    // widget's coordinates, as the text is painted now; all empty while the
    // text shows no frequency. A point above middle is a digit's upper half.
    struct DigitGeometry {
        std::array<QRect, kReadoutDigitCount> cells;
        int middle = 0;
    };
    DigitGeometry Digits() const { return Painted().digits; }
    // The digit the keys act on, drawn while the read-out has the focus.
    int CursorDigit() const { return m_cursor; }

    // Where the text's top-left corner goes, in the parent's client coordinates.
    static constexpr QPoint kTextOrigin{22, 9};
    static constexpr int kCellHeight = 50;
    // RGB(0, 3, 193)
    static constexpr QRgb kTextColour = 0xff0003c1;

signals:
    // The user asks for the shown frequency to move by hertz (negative: down).
    void StepRequested(qint64 hertz);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    struct Hit {
        int digit = -1;  // -1: on no digit
        bool upper = false;
    };
    // The pixel size of ReadoutFont() for the current font, found when first asked for.
    ReadoutSize& Size() const;
    struct TextFontFor {
        int available = 0;  // px from the text's left end to the frame's inside right
        QFont font;
    };
    // The current text as it is painted: laid out once for the text, the
    // font and the frame's place and size, and drawn from that layout, so
    // that a repaint or a wheel notch lays nothing out again.
    struct PaintedText {
        QRect frame;   // geometry() it was laid out for
        QRect inside;  // and contentsRect()
        QFont font;    // TextFont()
        std::unique_ptr<QTextLayout> layout;
        QRect cell;  // where the text is drawn, in this widget's coordinates
        DigitGeometry digits;
        bool current = true;  // false: the text or the font changed since
    };
    const PaintedText& Painted() const;
    PaintedText LayOut() const;  // Painted() anew, for the text, font and frame as they are
    // What the text, the hover mark and the cursor can cover: the frame's
    // inside from the text's top-left corner on.
    QRect TextArea() const;
    // The text, the font or the frame changed: the text's font and its
    // layout are made again when next asked for. The old layout goes only
    // then, with the repaint: not on the way from a step to the wire.
    void ForgetLayout() {
        m_textFont.reset();
        if (m_painted) m_painted->current = false;
    }
    Hit HitTest(QPointF point) const;
    void Step(int digit, qint64 steps);
    void SetHover(Hit hover);
    void MoveCursor(int digit);

    QString m_text;
    std::optional<std::uint32_t> m_frequency;       // what m_text shows
    mutable std::optional<ReadoutSize> m_readout;   // ReadoutFont() for the current font
    mutable std::optional<TextFontFor> m_textFont;  // TextFont() for the current text and font
    mutable std::optional<PaintedText> m_painted;   // Painted() for the current text, font and frame
    WheelNotches m_wheel;
    Hit m_hover;
    int m_cursor = 0;
    QPointer<QWidget> m_returnFocus;  // where Esc sends the focus
};
