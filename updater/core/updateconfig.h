#pragma once

#include <QString>

class Settings;

// What one run of the updater needs to know: the installation folder and the update server's accounts.
struct UpdateConfig {
    QString folder; // the installation folder, ending in "/"
    QString host; // the update server (database and FTP); empty: no update server
    int dbPort = 3306;
    QString dbName;
    QString dbUser;
    int ftpPort = 18094;
    QString ftpUser;
    QString password; // the one secret of both accounts; never shown
    QString ftpCaFile; // certificates to trust for FTP over TLS besides the system's
    int connectTimeoutSeconds = 60;
    int batchFiles = 0; // downloaded files synced and put in place together; 0: as many as may be open

    static UpdateConfig fromSettings(const Settings &settings, const QString &folder);
};
