/*
 * Gives each test its own update server: VersionDatabase creates a freshly named database holding
 * one version table on the local MariaDB and drops it again when destroyed. That name also serves
 * as the Qt connection name, so every query fetches the connection by m_name.
 * REQUIRE_UPDATE_SERVER skips unless both the database port and the FTP mirror are available;
 * testUpdateConfig then points an UpdateConfig at the test's database, mirror account and
 * installation folder. A test checks availability first, then builds the database and mirror, adds
 * rows, and builds the config last.
 */
#pragma once
// The update server of the tests: a database of its own on the local MariaDB (tools/services.sh)
// with the version table, and an account of its own on the local FTP server.
#include "ftpmirror.h"
#include "updater/core/updateconfig.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>
#include <gtest/gtest.h>

class VersionDatabase
{
public:
    static bool available() { return qEnvironmentVariableIsSet("QUENDA_TEST_DB_PORT"); }
    static QString skipReason()
    {
        return QStringLiteral(
            "the local MariaDB is not running (QUENDA_TEST_DB_PORT unset; tools/services.sh starts it)");
    }
    static int port() { return qEnvironmentVariableIntValue("QUENDA_TEST_DB_PORT"); }
    static QString user() { return qEnvironmentVariable("QUENDA_DB_USER", QStringLiteral("quenda")); }

    // "t_" plus the first 16 of a UUID's 32 hex digits, so parallel tests get different databases
    // and connections.
    VersionDatabase() : m_name(QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(16))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_name);
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(port());
        db.setUserName(user());
        db.setPassword(FtpMirror::password());
        if (!db.open()) {
            ADD_FAILURE() << "test database: " << db.lastError().text().toStdString();
            return;
        }
        exec(QStringLiteral("CREATE DATABASE `%1`").arg(m_name));
        exec(QStringLiteral("CREATE TABLE `%1`.version (TARGET VARCHAR(32) NOT NULL, version VARCHAR(32) NULL)")
                 .arg(m_name));
    }
    // Dropping comes first, while the connection is still open. The handle at close is a temporary
    // gone by the next statement, so removeDatabase finds no copy of the connection in use.
    ~VersionDatabase()
    {
        exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_name));
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    VersionDatabase(const VersionDatabase &) = delete;
    VersionDatabase &operator=(const VersionDatabase &) = delete;

    QString name() const { return m_name; }

    // A row of the version table; a null QVariant writes NULL.
    void addRow(const QString &target, const QVariant &version)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        q.prepare(QStringLiteral("INSERT INTO `%1`.version (TARGET, version) VALUES (?, ?)").arg(m_name));
        q.addBindValue(target);
        // A plain null QVariant carries no type; this one is null and typed QString, so the driver
        // binds NULL for the VARCHAR column.
        q.addBindValue(version.isNull() ? QVariant(QMetaType::fromType<QString>()) : version);
        if (!q.exec())
            ADD_FAILURE() << q.lastError().text().toStdString();
    }

private:
    // Runs on the named connection without reopening it; a failing statement is recorded together
    // with its SQL text.
    void exec(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        if (!q.exec(sql))
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }

    QString m_name;
};

// Skips the calling test, saying why, unless both services run.
#define REQUIRE_UPDATE_SERVER()                                                                                        \
    do {                                                                                                               \
        if (!VersionDatabase::available())                                                                             \
            GTEST_SKIP() << VersionDatabase::skipReason().toStdString();                                               \
        if (!FtpMirror::available())                                                                                   \
            GTEST_SKIP() << FtpMirror::skipReason().toStdString();                                                     \
    } while (false)

// A run's settings for the installation `folder` (ending in "/") against the test's update server.
inline UpdateConfig testUpdateConfig(const VersionDatabase &db, const FtpMirror &mirror, const QString &folder)
{
    UpdateConfig config;
    config.folder = folder;
    config.host = QStringLiteral("127.0.0.1");
    config.dbPort = VersionDatabase::port();
    config.dbName = db.name();
    config.dbUser = VersionDatabase::user();
    config.ftpPort = FtpMirror::port();
    config.ftpUser = mirror.user();
    config.password = FtpMirror::password();
    return config;
}
