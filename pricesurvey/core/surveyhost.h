#pragma once

#include "cellwrite.h"
#include "inspection/core/lookupresult.h"
#include "net/pagereply.h"

#include <QString>
#include <functional>

class QObject;

// The side of a survey that lives on the GUI thread: the survey grid, the page loader, the
// book-information service, the progress position and the end of the job. The worker calls these only
// through TkyoboText_Thread, which hands each call to the GUI thread and waits for it.
class SurveyHost
{
public:
    virtual ~SurveyHost() = default;

    // The object whose thread (the GUI thread) runs the calls below.
    virtual QObject *context() = 0;

    virtual int rowCount() = 0; // grid rows, header included
    virtual bool isChecked(int row) = 0;
    virtual QString cell(int row, int column) = 0;
    virtual void write(int row, const RowWrites &writes) = 0;
    // Starts loading `url`; `done` is called once on the GUI thread with what came back.
    virtual void loadPage(const QString &url, std::function<void(const PageReply &)> done) = 0;
    // Asks the book-information service for an ISBN, or searches it for a title when `byTitle`;
    // `done` is called once on the GUI thread with the answer.
    virtual void askService(const QString &asked, bool byTitle, std::function<void(const LookupResult &)> done) = 0;
    virtual void setProgress(int row) = 0;
    // The job ended: completed, or failed. Not called after a stop.
    virtual void finishJob(const QString &statusText, bool failed) = 0;
};
