/*
 * Builds an UpdateConfig from the stored settings: the folder passed in, then the host, the
 * database and FTP ports and users, the shared password and the CA file, each read by its key.
 * connectTimeoutSeconds and batchFiles are not read here and keep their defaults from the struct,
 * 60 and 0.
 */
#include "updater/core/updateconfig.h"

#include "shell/core/settings.h"

UpdateConfig UpdateConfig::fromSettings(const Settings &settings, const QString &folder)
{
    UpdateConfig c;
    c.folder = folder;
    c.host = settings.value(Settings::Key::UpdateHost);
    c.dbPort = settings.intValue(Settings::Key::DbPort);
    c.dbName = settings.value(Settings::Key::DbName);
    c.dbUser = settings.value(Settings::Key::DbUser);
    c.ftpPort = settings.intValue(Settings::Key::FtpPort);
    c.ftpUser = settings.value(Settings::Key::FtpUser);
    c.password = settings.value(Settings::Key::Password);
    c.ftpCaFile = settings.value(Settings::Key::FtpCaFile);
    return c;
}
