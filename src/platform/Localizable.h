#pragma once

// The app's string table: every user-visible fixed text is looked up with its
// English text as the key, in the one translation context "Localizable":
//
//     Localizable::tr("Copied")
//     Localizable::tr("%n chat(s)", nullptr, count)
//
// Pass a plural count as a plain variable: lupdate loses a text whose call
// holds a template argument such as static_cast<int>(...).
// lupdate reads these calls to produce the tables' source files
// (scripts/update-strings); the build compiles them and bundles them with the app.

#include <QCoreApplication>
#include <QStringList>

class Localizable {
    Q_DECLARE_TR_FUNCTIONS(Localizable)

public:
    // Loads the bundled table for the user's language, English when there is
    // none, into the running application. Call once, after the application
    // object exists. False, with one console line, when no table is bundled:
    // texts then stay as written in the code.
    static bool install();
    // The same for the given languages, most preferred first, in the form of
    // QLocale::uiLanguages() ("de-AT", "de", "en-US"): the first language with
    // a bundled table wins.
    static bool install(const QStringList& uiLanguages);
};
