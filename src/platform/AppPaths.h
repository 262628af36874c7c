#pragma once

// Where Corvana keeps its data. The data directory is, in order of precedence,
// the --data-dir argument, the CORVANA_HOME environment variable, or the XDG
// data location (~/.local/share/corvana). Every process-wide store derives its
// location from here, so pointing this at a test directory isolates a test.

#include <QString>
#include <QStringList>

class AppPaths {
public:
    // Applies --data-dir DIR / --data-dir=DIR from arguments, else CORVANA_HOME,
    // else the XDG location. Call once at start, before any store is used.
    static void configure(const QStringList& arguments);
    static void setDataDirectory(const QString& directory);

    static QString dataDirectory();
    // The XDG location (~/.local/share/corvana): the data directory of a
    // program started with neither --data-dir nor CORVANA_HOME.
    static QString standardDataDirectory();
    // <data>/Documents: the documents directory of the app.
    static QString documentsDirectory();
    // <data>/Preferences/com.corvana.app.plist: the defaults store.
    static QString preferencesFile();
    // The user's settings file for build-setting overrides (~/.config/corvana/settings.ini).
    static QString settingsFile();
};
