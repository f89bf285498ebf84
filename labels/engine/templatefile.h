#pragma once

#include "labeltemplate.h"

#include <QByteArray>
#include <QString>

// The template file: JSON text with a format tag and a version, every length in millimetres.
// A file of a newer version or a damaged one is refused as a whole, never half-loaded.
// Loading opens the file for reading only; saving writes a temporary file and renames it over
// the old one, so a failed save leaves the old template as it was.
class TemplateFile
{
public:
    static constexpr int currentVersion = 1;
    static const char *formatTag; // "quenda-label-template"

    // On failure returns false and, in `error`, a message naming the file and why.
    static bool load(const QString &path, LabelTemplate *labelTemplate, QString *error);
    static bool save(const QString &path, const LabelTemplate &labelTemplate, QString *error);

    // The same without a file; `error` then gives only the reason.
    static bool fromJson(const QByteArray &json, LabelTemplate *labelTemplate, QString *error);
    static QByteArray toJson(const LabelTemplate &labelTemplate);
};
