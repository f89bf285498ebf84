#pragma once

#include <QString>
#include <functional>

class BusyPanel;

// Runs work that needs no widgets (writing a file) on a worker thread while the window keeps
// painting; user input waits until it ends. When the work takes longer than a moment the busy
// panel shows `caption` meanwhile; its earlier caption and visibility come back afterwards.
// The work must not touch widgets. An exception it throws is thrown again here, on the GUI thread.
void runInBackground(BusyPanel *panel, const QString &caption, const std::function<void()> &work);
