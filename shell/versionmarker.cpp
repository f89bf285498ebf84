/*
 * Defines the version marker string, with a default version when the build gives none.
 */
#include "versionmarker.h"

#ifndef QUENDA_FILE_VERSION
#define QUENDA_FILE_VERSION "1.0.0.2"
#endif

namespace VersionMarker {

extern const char kMarker[] = "QUENDA-FILE-VERSION:" QUENDA_FILE_VERSION;

void keep()
{
    // The volatile reference keeps the marker in use.
    volatile const char *p = kMarker;
    (void)p;
}

} // namespace VersionMarker
