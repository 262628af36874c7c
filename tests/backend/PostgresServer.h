#pragma once

// A PostgreSQL server of the test's own: a fresh cluster in a temporary
// folder, listening on a free loopback port with password authentication,
// and an empty database for the backend. PostgreSQL refuses to run as root,
// so a test running as root runs the server programs as the "postgres"
// system user, who owns the folder. The server is stopped and the folder
// removed with the object.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <string>
#include <vector>

class PostgresServer {
public:
    static constexpr const char* user = "corvana";
    static constexpr const char* password = "pg-Secret-7c41";
    static constexpr const char* database = "corvana";

    // Where initdb and pg_ctl are installed; empty when they are not.
    static QString programDirectory();

    // Creates the cluster and the database and starts the server; fails the
    // test (running() false) when it cannot.
    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    bool running() const { return running_; }
    std::uint16_t port() const { return port_; }
    // postgresql://corvana:PASSWORD@127.0.0.1:PORT/corvana, and the same without the password.
    std::string uri() const;
    std::string uriWithoutPassword() const;
    // A password file (as for PGPASSFILE) that holds the password.
    QString passwordFile() const;

    // Stops the server (fast shutdown) and starts it again on the same port.
    bool stop();
    bool start();
    // What the last program that failed printed, and the server's log.
    std::string failure() const;

    // The first column of every row a query returns (empty on failure), its
    // values bound as text parameters.
    std::vector<std::string> query(const char* sql,
                                   const std::vector<std::string>& parameters = {}) const;

private:
    // Runs a server program (as "postgres" when the test is root); false
    // with its output kept for failure() when it fails.
    bool run(const QString& program, const QStringList& arguments);

    QTemporaryDir directory_;
    QString programs_;
    std::uint16_t port_ = 0;
    bool running_ = false;
    std::string failure_;
};
