#pragma once

// PasscodeConfig: the look and the texts of the PIN screen, one shared
// instance created on first use and never changed afterwards. The screen is
// dark: a deep navy to indigo gradient under white prompt, dots and keys.

#include <QColor>
#include <QIcon>
#include <QString>

class PasscodeConfig {
public:
    static const PasscodeConfig& shared();

    // The backspace key's image ("btn_backspace"), black on transparent:
    // drawn as a template, in the key's tint.
    QIcon backspaceImg;
    // The screen's background runs from this colour at the top to the
    // gradient's end colour at the bottom.
    QColor backgroundColor;
    QColor backgroundGradientEndColor;
    QColor msgColor;
    QColor keyTintColor;
    QColor keyHighlitedTintColor;
    QColor keyHighlitedBackgroundColor;
    QColor digitColor;
    int noOfDigits = 4;
    QString EnterCurrentPasscodeMessage;
    QString EnterNewPasscodeMessage;
    QString ReEnterPasscodeMessage;
    QString PasscodeNotMatchMessage;

private:
    PasscodeConfig();
};
