#pragma once

#include <QString>

// How the updater compares the installed main program's version with the server's.
namespace VersionCompare {

// The digits of a dotted file version, the way the update server stores them: "1.0.0.2" -> "1002".
// Each step joins the text before the first dot with at most 20 characters of the text after it.
QString withoutDots(const QString &fileVersion);

// True when the server's version text is greater than the local one: ordinal comparison by
// 16-bit character code from the first character on, a text that begins a longer one being the
// smaller. So "10010" is not newer than "1009", and "1.0.0.2" is not newer than "1001".
bool isServerNewer(const QString &serverVersion, const QString &localVersion);

} // namespace VersionCompare
