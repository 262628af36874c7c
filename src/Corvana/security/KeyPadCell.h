#pragma once

// KeyPadCell: one key of the PIN keypad, laid out by the layout resource
// "KeyPadCell" / "kKeyPadCell". Its button `keyBtn` is a KeyButton: a circle
// (as wide as the cell's shorter side) with a digit or an image, tinted in the
// key colours of PasscodeConfig and lit while pressed.

#include <QAbstractButton>
#include <QWidget>

class KeyButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit KeyButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    QRectF circle() const;
};

class KeyPadCell : public QWidget {
    Q_OBJECT
public:
    static inline const QString reuseIdentifier = QStringLiteral("kKeyPadCell");

    // A new cell from its layout resource; null (with a console line) when the
    // resource cannot be loaded.
    static KeyPadCell* instantiate(QWidget* parent);

    KeyButton* keyBtn() const { return m_keyBtn; }

    // Shows a digit key ("0" to "9"), the image key (backspace) or, with
    // neither, a blank place that takes no clicks.
    void showTitle(const QString& title);
    void showImage(const QIcon& image);
    void showBlank();

private:
    KeyPadCell(QWidget* content, QWidget* parent);

    KeyButton* m_keyBtn;
};
