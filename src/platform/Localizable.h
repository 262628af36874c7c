#pragma once

// The app's string table: every user-visible fixed text is looked up with its
// English text as the key, in the one translation context "Localizable":
//
//     Localizable::tr("Copied")
//
// lupdate reads these calls to produce the English source file of the table.

#include <QCoreApplication>

class Localizable {
    Q_DECLARE_TR_FUNCTIONS(Localizable)
};
