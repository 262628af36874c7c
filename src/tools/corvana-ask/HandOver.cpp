/*
 * Passes an activity to the app through a file. continueInApp() has writeActivity() encode it and
 * store it in a folder restricted to the user, then starts the app detached with the file's path.
 * The file is left behind on purpose, as the app reads it at a time of its own; removeStaleFiles()
 * clears such files later, recognising them by name and age.
 */
#include "tools/corvana-ask/HandOver.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {
const QString namePrefix = QStringLiteral("handover-");
const QString nameSuffix = QStringLiteral(".activity");

bool isHandOverName(const QString& name) {
    // QTemporaryFile replaces the six X of the template with letters and digits.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(namePrefix) + QStringLiteral("[A-Za-z0-9]{6}") +
        QRegularExpression::escape(nameSuffix)));
    // The pattern must cover the whole name: "handover-a1B2c3.activity" matches,
    // "handover-a1B2c3.activity.bak" does not.
    return pattern.match(name).hasMatch();
}

Result<void> makeUserOnlyFolder(const QString& folder) {
    constexpr QFile::Permissions userOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFileInfo info(folder);
    // Links are tested separately because exists() and isDir() follow them: a link to a folder
    // would pass as a folder, and a dangling one as missing.
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        return Failure{folder + QStringLiteral(" is not a folder.")};
    // mkdir creates one level, so the parent folder has to exist.
    if (!info.exists() && !QDir().mkdir(folder, userOnly))
        return Failure{folder + QStringLiteral(" cannot be created.")};
    // Needed for a folder that already existed, perhaps with wider permissions.
    if (!QFile::setPermissions(folder, userOnly))
        return Failure{folder + QStringLiteral(" cannot be made private.")};
    return {};
}
} // namespace

QString HandOver::folder() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
           QStringLiteral("/corvana-ask");
}

Result<QString> HandOver::writeActivity(const QString& folder, const UserActivity& activity) {
    // Encoding comes first, so an activity that cannot be encoded leaves nothing on disk.
    const std::optional<QByteArray> bytes = activity.encoded();
    if (!bytes)
        return Failure{QStringLiteral("The activity cannot be written as a file.")};
    if (const Result<void> made = makeUserOnlyFolder(folder); !made)
        return Failure{made.error()};

    // A temporary file is created 0600 under a name nobody else holds; it is
    // kept after this function.
    QTemporaryFile file(folder + QLatin1Char('/') + namePrefix + QStringLiteral("XXXXXX") +
                        nameSuffix);
    // Otherwise the destructor would delete the file on return, before the app could read it.
    file.setAutoRemove(false);
    if (!file.open())
        return Failure{QStringLiteral("No hand-over file can be created in ") + folder +
                       QStringLiteral(": ") + file.errorString()};
    // write() may just fill the buffer, so a full disk can show up as late as flush().
    if (file.write(*bytes) != bytes->size() || !file.flush()) {
        // The reason is copied before remove(), which can change the file's error state.
        const QString reason = file.errorString();
        file.remove();
        return Failure{file.fileName() + QStringLiteral(" cannot be written: ") + reason};
    }
    return file.fileName();
}

int HandOver::removeStaleFiles(const QString& folder, const QDateTime& now) {
    // With now at 12:00:00 this is 11:50:00; a file modified exactly then is kept, as the
    // comparison below is strict.
    const QDateTime oldest =
        now.addSecs(-std::chrono::duration_cast<std::chrono::seconds>(fileLifetime).count());
    int removed = 0;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        // The removal stands last in the condition, so it runs for entries that passed every test,
        // and a failed one is not counted. A missing folder gives an empty list and the result 0.
        if (entry.isFile() && !entry.isSymLink() && isHandOverName(entry.fileName()) &&
            entry.lastModified() < oldest && QFile::remove(entry.filePath()))
            ++removed;
    }
    return removed;
}

Result<void> HandOver::continueInApp(const AskPrograms& programs, const UserActivity& activity) {
    const Result<QString> file = writeActivity(folder(), activity);
    if (!file)
        return Failure{file.error()};
    const QStringList arguments =
        programs.dataDirectoryArguments + QStringList{QStringLiteral("--continue-activity"), *file};
    // The app outlives this program: its console lines are not left to the
    // terminal this one ran in.
    QProcess app;
    app.setProgram(programs.app);
    app.setArguments(arguments);
    app.setStandardOutputFile(QProcess::nullDevice());
    app.setStandardErrorFile(QProcess::nullDevice());
    // If the start fails, the file just written stays in the folder until removeStaleFiles() takes
    // it.
    if (!app.startDetached())
        return Failure{programs.app + QStringLiteral(" did not start.")};
    return {};
}
