#pragma once

// The main program's file version, embedded in its binary as a marker the updater reads from the
// file's bytes: "QUENDA-FILE-VERSION:" followed by the dotted version and a NUL.
namespace VersionMarker {

extern const char kMarker[];
// Keeps the marker in the linked program.
void keep();

} // namespace VersionMarker
