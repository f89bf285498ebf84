#pragma once

#include <QString>

// The folder in which the operator last chose a file of each kind (MARC files, workbooks, ...), so
// that the next file dialog for that kind starts there: for the rest of the session and across
// sessions. It is the operator's own setting, kept in the user's configuration folder
// ("Quenda/folders.ini"), never in the installation's Quenda.ini.
namespace RecentFolders {

// The kind of file a dialog filter asks for: "marc" for *.mrc, "workbook" for *.xls and *.xlsx,
// "template" for *.eti, else the suffix of the filter's first pattern, or "files" for "*.*".
QString kindOfFilter(const QString &filter);

// The folder last used for the kind; empty when there is none or it has gone.
QString folder(const QString &kind);
// Remembers the folder of a chosen file (or a folder itself) for the kind. False with the reason
// (also logged) when the store cannot be saved; the store is then as it was.
bool remember(const QString &kind, const QString &path, QString *error = nullptr);

// The file the folders are kept in.
QString storePath();

} // namespace RecentFolders
