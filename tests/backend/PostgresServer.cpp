#include "PostgresServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <boost/asio.hpp>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <unistd.h>

#include <memory>

namespace {
const char* const rootlessUser = "postgres";

std::uint16_t freePort() {
    boost::asio::io_context context;
    boost::asio::ip::tcp::acceptor acceptor(context,
                                            {boost::asio::ip::make_address("127.0.0.1"), 0});
    return acceptor.local_endpoint().port();
}

bool hasServerPrograms(const QString& directory) {
    return !directory.isEmpty() &&
           QFileInfo(directory + QStringLiteral("/initdb")).isExecutable() &&
           QFileInfo(directory + QStringLiteral("/pg_ctl")).isExecutable();
}
} // namespace

QString PostgresServer::programDirectory() {
    QProcess pgConfig;
    pgConfig.start(QStringLiteral("pg_config"), {QStringLiteral("--bindir")});
    if (pgConfig.waitForFinished(5000) && pgConfig.exitCode() == 0) {
        const QString directory = QString::fromLocal8Bit(pgConfig.readAll()).trimmed();
        if (hasServerPrograms(directory))
            return directory;
    }
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    for (const QString& version :
         versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed)) {
        const QString directory = versions.filePath(version + QStringLiteral("/bin"));
        if (hasServerPrograms(directory))
            return directory;
    }
    return {};
}

PostgresServer::PostgresServer()
    : programs_(programDirectory()) {
    if (geteuid() == 0) {
        const passwd* owner = getpwnam(rootlessUser);
        if (!owner ||
            chown(directory_.path().toLocal8Bit().constData(), owner->pw_uid, owner->pw_gid) != 0) {
            ADD_FAILURE() << "cannot hand the cluster's folder to the user " << rootlessUser
                          << "; PostgreSQL does not run as root";
            return;
        }
    }
    QFile passwordInput(directory_.filePath(QStringLiteral("password")));
    if (!passwordInput.open(QIODevice::WriteOnly) || passwordInput.write(password) < 0) {
        ADD_FAILURE() << "cannot write the password for initdb";
        return;
    }
    passwordInput.close();
    passwordInput.setPermissions(QFile::ReadOwner | QFile::ReadOther);
    if (!run(QStringLiteral("initdb"),
             {QStringLiteral("--pgdata"), directory_.filePath(QStringLiteral("data")),
              QStringLiteral("--username"), QString::fromLatin1(user), QStringLiteral("--pwfile"),
              passwordInput.fileName(), QStringLiteral("--auth"), QStringLiteral("scram-sha-256"),
              QStringLiteral("--encoding"), QStringLiteral("UTF8"), QStringLiteral("--no-sync")})) {
        ADD_FAILURE() << failure_;
        return;
    }
    passwordInput.remove();
    // Another test may take the free port first: try another one.
    for (int attempt = 0; attempt < 3 && !running_; ++attempt) {
        port_ = freePort();
        start();
    }
    if (!running_ ||
        !run(QStringLiteral("createdb"),
             {QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
              QString::number(port_), QStringLiteral("--username"), QString::fromLatin1(user),
              QString::fromLatin1(database)})) {
        running_ = false;
        ADD_FAILURE() << "the PostgreSQL server did not start: " << failure();
    }
}

PostgresServer::~PostgresServer() {
    if (running_)
        run(QStringLiteral("pg_ctl"),
            {QStringLiteral("--pgdata"), directory_.filePath(QStringLiteral("data")),
             QStringLiteral("--mode"), QStringLiteral("immediate"), QStringLiteral("--wait"),
             QStringLiteral("stop")});
}

bool PostgresServer::run(const QString& program, const QStringList& arguments) {
    QString executable = programs_ + QLatin1Char('/') + program;
    QStringList all = arguments;
    if (geteuid() == 0) {
        all = QStringList{QStringLiteral("--reuid=") + QString::fromLatin1(rootlessUser),
                          QStringLiteral("--regid=") + QString::fromLatin1(rootlessUser),
                          QStringLiteral("--clear-groups"), QStringLiteral("--"), executable} +
              arguments;
        executable = QStringLiteral("setpriv");
    }
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSWORD"), QString::fromLatin1(password));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(directory_.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(executable, all);
    const bool finished = process.waitForFinished(60000);
    if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    failure_ = program.toStdString() + " failed: " + process.readAll().toStdString();
    return false;
}

bool PostgresServer::start() {
    const QString settings = QStringLiteral("-c listen_addresses=127.0.0.1 -c port=%1 "
                                            "-c unix_socket_directories='%2' -c fsync=off "
                                            "-c full_page_writes=off -c max_connections=50")
                                 .arg(port_)
                                 .arg(directory_.path());
    running_ = run(QStringLiteral("pg_ctl"),
                   {QStringLiteral("--pgdata"), directory_.filePath(QStringLiteral("data")),
                    QStringLiteral("--log"), directory_.filePath(QStringLiteral("server.log")),
                    QStringLiteral("--options"), settings, QStringLiteral("--wait"),
                    QStringLiteral("--timeout"), QStringLiteral("30"), QStringLiteral("start")});
    return running_;
}

bool PostgresServer::stop() {
    running_ = !run(QStringLiteral("pg_ctl"),
                    {QStringLiteral("--pgdata"), directory_.filePath(QStringLiteral("data")),
                     QStringLiteral("--mode"), QStringLiteral("fast"), QStringLiteral("--wait"),
                     QStringLiteral("stop")});
    return !running_;
}

std::string PostgresServer::failure() const {
    QFile log(directory_.filePath(QStringLiteral("server.log")));
    log.open(QIODevice::ReadOnly);
    return failure_ + "\nserver log:\n" + log.readAll().toStdString();
}

std::string PostgresServer::uri() const {
    return "postgresql://" + std::string(user) + ":" + password +
           "@127.0.0.1:" + std::to_string(port_) + "/" + database;
}

std::string PostgresServer::uriWithoutPassword() const {
    return "postgresql://" + std::string(user) + "@127.0.0.1:" + std::to_string(port_) + "/" +
           database;
}

QString PostgresServer::passwordFile() const {
    const QString path = directory_.filePath(QStringLiteral("pgpass"));
    QFile file(path);
    if (!file.exists() && file.open(QIODevice::WriteOnly)) {
        file.write(QStringLiteral("127.0.0.1:%1:%2:%3:%4\n")
                       .arg(port_)
                       .arg(QString::fromLatin1(database), QString::fromLatin1(user),
                            QString::fromLatin1(password))
                       .toUtf8());
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    return path;
}

std::vector<std::string> PostgresServer::query(const char* sql,
                                               const std::vector<std::string>& parameters) const {
    const std::unique_ptr<PGconn, decltype(&PQfinish)> connection(PQconnectdb(uri().c_str()),
                                                                  &PQfinish);
    std::vector<const char*> values;
    for (const std::string& parameter : parameters)
        values.push_back(parameter.c_str());
    const std::unique_ptr<PGresult, decltype(&PQclear)> result(
        PQexecParams(connection.get(), sql, static_cast<int>(values.size()), nullptr, values.data(),
                     nullptr, nullptr, 0),
        &PQclear);
    std::vector<std::string> rows;
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK) {
        ADD_FAILURE() << sql << ": " << PQerrorMessage(connection.get());
        return rows;
    }
    for (int row = 0; row < PQntuples(result.get()); ++row)
        rows.emplace_back(PQgetvalue(result.get(), row, 0));
    return rows;
}
