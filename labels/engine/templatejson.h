#pragma once

#include "labeltemplate.h"

#include <QJsonObject>

// The JSON objects of a template file, without the format tag and version (TemplateFile's).
// Reading is strict: a key of the wrong type, an unknown kind or an impossible size is a damage,
// and `reason` says which.
namespace TemplateJson {
bool read(const QJsonObject &root, LabelTemplate *labelTemplate, QString *reason);
QJsonObject write(const LabelTemplate &labelTemplate);
} // namespace TemplateJson
