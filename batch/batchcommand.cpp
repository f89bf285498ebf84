#include "batchcommand.h"

#include <algorithm>

namespace {

QList<BatchCommand> &registry()
{
    static QList<BatchCommand> commands;
    return commands;
}

} // namespace

BatchCommand::Registration::Registration(BatchCommand command)
{
    auto &list = registry();
    const auto at = std::lower_bound(list.begin(), list.end(), command.name,
                                     [](const BatchCommand &c, const QString &name) { return c.name < name; });
    list.insert(at, std::move(command));
}

const QList<BatchCommand> &BatchCommand::all() { return registry(); }

const BatchCommand *BatchCommand::find(const QString &name)
{
    for (const BatchCommand &c : registry())
        if (c.name == name)
            return &c;
    return nullptr;
}
