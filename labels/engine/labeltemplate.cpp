/*
 * Collects question prompts in element order, keeping only the first of any repeated prompt.
 */
#include "labeltemplate.h"

#include <QStringList>

QStringList LabelTemplate::questions() const
{
    QStringList prompts;
    for (const LabelElement &e : elements)
        if (e.kind == LabelElement::Kind::Question && !prompts.contains(e.text))
            prompts << e.text;
    return prompts;
}
