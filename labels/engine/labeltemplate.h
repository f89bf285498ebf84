#pragma once

#include "labelelement.h"
#include "sheetlayout.h"

#include <QList>

// A label template: the sheet and the elements of one label, the same on every label of the sheet.
struct LabelTemplate {
    QString name = QStringLiteral("My Label");
    SheetLayout layout;
    QList<LabelElement> elements;

    // The question elements' prompts, each once, in element order.
    QStringList questions() const;
    bool operator==(const LabelTemplate &) const = default;
};
