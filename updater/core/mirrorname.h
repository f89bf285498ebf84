#pragma once

#include <QString>

// Names the update server lists may only name a file or folder inside the installation folder.
namespace MirrorName {

// False for "", ".", "..", a name holding "/", "\" or a control character (NUL, CR, LF, ...), and
// an absolute or drive path ("C:x").
bool isSafe(const QString &name);

} // namespace MirrorName
