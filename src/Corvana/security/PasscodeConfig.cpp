/*
 * Fills the shared set of colours, texts and the backspace image for the PIN screen.
 */
#include "security/PasscodeConfig.h"

#include "platform/Localizable.h"

const PasscodeConfig& PasscodeConfig::shared() {
    // Built once, on the first call, so the texts keep the translation in force at that moment.
    // Callers may hold the reference until the program ends.
    static const PasscodeConfig config;
    return config;
}

PasscodeConfig::PasscodeConfig()
    : backspaceImg(QStringLiteral(":/images/btn_backspace.svg"))
    , backgroundColor(0x0b, 0x12, 0x2e)
    , backgroundGradientEndColor(0x2a, 0x1b, 0x5e)
    , msgColor(Qt::white)
    , keyTintColor(Qt::white)
    , keyHighlitedTintColor(Qt::lightGray)
    , keyHighlitedBackgroundColor(255, 255, 255, 51)
    , digitColor(Qt::white)
    , EnterCurrentPasscodeMessage(Localizable::tr("Enter PIN"))
    , EnterNewPasscodeMessage(Localizable::tr("Please enter a new PIN"))
    , ReEnterPasscodeMessage(Localizable::tr("Confirm your PIN"))
    , PasscodeNotMatchMessage(Localizable::tr("Confirm PIN doesn't match")) {}
