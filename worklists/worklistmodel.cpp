/*
 * Holds the grid's data: a title list for the header row and a vector of rows, each with its
 * cells, a checked flag and a sparse map of cell styles, plus per-column alignment, background and
 * button captions. The grid-number methods map grid row r to m_rows[r - 1] and model index row r -
 * 1, and treat row 0 as the titles. Every change emits the matching Qt model signal (reset,
 * insert, remove, dataChanged or layoutChanged) so views stay in step. Sorting moves whole rows,
 * so checks and styles travel with their cells, and remaps the views' persistent indexes to the
 * rows' new positions.
 */
#include "worklistmodel.h"

#include <QFont>
#include <algorithm>
#include <optional>

namespace {

// Trims before parsing, so " 15000 " gives 15000, while "2a" or a blank gives no value.
std::optional<double> asNumber(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (ok)
        return v;
    return std::nullopt;
}

} // namespace

WorkListModel::WorkListModel(QObject *parent) : QAbstractTableModel(parent) { }

void WorkListModel::setColumns(const QStringList &titles)
{
    // A reset tells views to drop everything, since the column count may change. Rows are padded
    // to the new title count but are never shortened.
    beginResetModel();
    m_titles = titles;
    for (Row &row : m_rows)
        while (row.cells.size() < m_titles.size())
            row.cells << QString();
    endResetModel();
}

void WorkListModel::setCheckColumn(bool on)
{
    m_checkColumn = on;
    // Repaints column 0 so the check boxes appear or vanish with the flag.
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
}

void WorkListModel::setColumnAlignment(int column, Qt::Alignment alignment) { m_alignment.insert(column, alignment); }
void WorkListModel::setColumnBackground(int column, const QColor &color) { m_columnBackground.insert(column, color); }
void WorkListModel::setButtonColumn(int column, const QString &caption) { m_buttonCaption.insert(column, caption); }

WorkListModel::Row WorkListModel::makeRow(const QStringList &cells) const
{
    Row row;
    row.cells = cells;
    while (row.cells.size() < m_titles.size())
        row.cells << QString();
    return row;
}

void WorkListModel::setRowCountGrid(int count)
{
    // The count includes the header row, so any count of 1 or less leaves no data rows. For
    // example, 5 keeps or makes 4 data rows, and new rows are blank and padded to the column
    // count.
    const int wanted = std::max(0, count - 1);
    const int have = static_cast<int>(m_rows.size());
    if (wanted < have) {
        beginRemoveRows({}, wanted, have - 1);
        m_rows.resize(wanted);
        endRemoveRows();
    } else if (wanted > have) {
        beginInsertRows({}, have, wanted - 1);
        m_rows.reserve(wanted);
        while (static_cast<int>(m_rows.size()) < wanted)
            m_rows.push_back(makeRow({}));
        endInsertRows();
    }
    // Emitted even when the count did not change.
    emit checkStateChanged();
}

int WorkListModel::addRow(const QStringList &cells)
{
    // A one-element list is never empty, so the row is always appended. The result is the new last
    // row's grid number.
    appendRows({cells});
    return rowCountGrid() - 1;
}

void WorkListModel::appendRows(const QList<QStringList> &rows)
{
    // Returns early so an empty batch emits no insert signals with a last row before the first.
    if (rows.isEmpty())
        return;
    const int first = static_cast<int>(m_rows.size());
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    // Grow geometrically: an exact reserve per batch would move every row on every append.
    const size_t needed = m_rows.size() + static_cast<size_t>(rows.size());
    if (needed > m_rows.capacity())
        m_rows.reserve(std::max(needed, m_rows.capacity() * 2));
    for (const QStringList &cells : rows)
        m_rows.push_back(makeRow(cells));
    endInsertRows();
}

void WorkListModel::removeRowGrid(int row)
{
    // Row 0 and rows past the end are ignored.
    if (!validDataRow(row))
        return;
    beginRemoveRows({}, row - 1, row - 1);
    m_rows.erase(m_rows.begin() + (row - 1));
    endRemoveRows();
    emit checkStateChanged();
}

QString WorkListModel::cell(int row, int column) const
{
    // QList::value gives an empty text for any column outside the list, for titles and cells
    // alike.
    if (row == 0)
        return m_titles.value(column);
    if (!validDataRow(row))
        return {};
    return m_rows[row - 1].cells.value(column);
}

void WorkListModel::setCell(int row, int column, const QString &text)
{
    // A negative column is ignored. A column past the end grows the titles or the row's cells with
    // empty texts.
    if (column < 0)
        return;
    if (row == 0) {
        while (m_titles.size() <= column)
            m_titles << QString();
        m_titles[column] = text;
        emit headerDataChanged(Qt::Horizontal, column, column);
        return;
    }
    if (!validDataRow(row))
        return;
    QStringList &cells = m_rows[row - 1].cells;
    while (cells.size() <= column)
        cells << QString();
    cells[column] = text;
    // Cells beyond the title count have no model index, so they are stored but no change is
    // signalled.
    if (column < columnCount()) {
        const QModelIndex at = index(row - 1, column);
        emit dataChanged(at, at);
    }
}

QStringList WorkListModel::rowCells(int row) const
{
    if (row == 0)
        return m_titles;
    return validDataRow(row) ? m_rows[row - 1].cells : QStringList();
}

bool WorkListModel::isChecked(int row) const { return validDataRow(row) && m_rows[row - 1].checked; }

void WorkListModel::setChecked(int row, bool checked)
{
    // Setting a row to the state it already has emits nothing.
    if (!validDataRow(row) || m_rows[row - 1].checked == checked)
        return;
    m_rows[row - 1].checked = checked;
    const QModelIndex at = index(row - 1, 0);
    emit dataChanged(at, at, {Qt::CheckStateRole});
    emit checkStateChanged();
}

void WorkListModel::setAllChecked(bool checked)
{
    for (Row &row : m_rows)
        row.checked = checked;
    // Signals only column 0 and only the check-state role. checkStateChanged follows even if no
    // row changed.
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
    emit checkStateChanged();
}

int WorkListModel::checkedCount() const
{
    return static_cast<int>(std::count_if(m_rows.begin(), m_rows.end(), [](const Row &r) { return r.checked; }));
}

// An empty list never counts as all checked.
bool WorkListModel::allChecked() const { return !m_rows.empty() && checkedCount() == static_cast<int>(m_rows.size()); }

CellStyle WorkListModel::cellStyle(int row, int column) const
{
    if (!validDataRow(row))
        return {};
    // An invalid row, or a column with no stored style, yields a default CellStyle.
    return m_rows[row - 1].styles.value(column);
}

void WorkListModel::setCellStyle(int row, int column, const CellStyle &style)
{
    if (!validDataRow(row))
        return;
    auto &styles = m_rows[row - 1].styles;
    // A style that reports isDefault is removed rather than stored, keeping each row's map sparse.
    if (style.isDefault())
        styles.remove(column);
    else
        styles.insert(column, style);
    if (column < columnCount()) {
        const QModelIndex at = index(row - 1, column);
        emit dataChanged(at, at);
    }
}

void WorkListModel::setCellBackground(int row, int column, const QColor &color)
{
    // Read, change, write: the cell's other style parts are kept.
    CellStyle s = cellStyle(row, column);
    s.background = color;
    setCellStyle(row, column, s);
}

void WorkListModel::setCellForeground(int row, int column, const QColor &color)
{
    CellStyle s = cellStyle(row, column);
    s.foreground = color;
    setCellStyle(row, column, s);
}

void WorkListModel::setCellFont(int row, int column, bool bold, bool italic)
{
    CellStyle s = cellStyle(row, column);
    s.bold = bold;
    s.italic = italic;
    setCellStyle(row, column, s);
}

QColor WorkListModel::effectiveBackground(int row, int column) const
{
    const QColor own = cellStyle(row, column).background;
    // The cell's own colour wins over the column's; with neither, the result is an invalid QColor,
    // which data turns into no background.
    return own.isValid() ? own : m_columnBackground.value(column);
}

bool WorkListModel::columnIsNumeric(const std::vector<QString> &cells)
{
    // Blank cells are skipped. The first non-number ends the scan with false, and a column of only
    // blanks also gives false because nothing set any.
    bool any = false;
    for (const QString &text : cells) {
        if (text.trimmed().isEmpty())
            continue;
        if (!asNumber(text))
            return false;
        any = true;
    }
    return any;
}

void WorkListModel::sortByColumn(int column, Qt::SortOrder order)
{
    // Sorting fewer than two rows changes nothing, so no layout signals are sent.
    if (column < 0 || m_rows.size() < 2)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes, such as a view's current cell and selection, must be captured before the
    // rows move so each can be sent to its row's new place.
    const QModelIndexList before = persistentIndexList();
    // Remember where each persistent index's row goes, by the row's original position.
    std::vector<int> order_(m_rows.size());
    for (size_t i = 0; i < order_.size(); ++i)
        order_[i] = static_cast<int>(i);

    std::vector<QString> keys(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i)
        keys[i] = m_rows[i].cells.value(column);
    const bool ascending = order == Qt::AscendingOrder;
    if (columnIsNumeric(keys)) {
        std::vector<double> numbers(keys.size());
        std::vector<bool> blank(keys.size());
        for (size_t i = 0; i < keys.size(); ++i) {
            blank[i] = keys[i].trimmed().isEmpty();
            numbers[i] = blank[i] ? 0.0 : *asNumber(keys[i]);
        }
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
            // Blanks go after non-blanks in both directions. For 9000, 15000, blank, 800,
            // ascending gives 800, 9000, 15000, blank and descending gives 15000, 9000, 800,
            // blank.
            if (blank[a] != blank[b])
                return static_cast<bool>(blank[b]); // blanks last either way
            return ascending ? numbers[a] < numbers[b] : numbers[b] < numbers[a];
        });
    } else {
        // The text order ignores case. stable_sort keeps rows with equal keys in their previous
        // order.
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
            const int c = QString::compare(keys[a], keys[b], Qt::CaseInsensitive);
            return ascending ? c < 0 : c > 0;
        });
    }
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    std::vector<int> newPosition(m_rows.size());
    for (size_t i = 0; i < order_.size(); ++i) {
        // newPosition maps old row to new row. If old row 1 sorts to the end of four rows,
        // newPosition[1] is 3.
        newPosition[order_[i]] = static_cast<int>(i);
        // Rows are moved whole, so checked flags and styles stay with their cells.
        sorted.push_back(std::move(m_rows[order_[i]]));
    }
    m_rows = std::move(sorted);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &idx : before)
        after << index(newPosition[idx.row()], idx.column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int WorkListModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int WorkListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_titles.size());
}

QVariant WorkListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // Converts the model row to a grid row for the grid-number helpers.
    const int row = index.row() + 1;
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // Columns in m_hiddenText show no text, but EditRole still returns it, so an editor opens
        // with the real content.
        if (m_hiddenText.contains(column))
            return {};
        return cell(row, column);
    case Qt::EditRole: return cell(row, column);
    case Qt::CheckStateRole:
        // The check state exists only in column 0 and only while the check column is on.
        if (m_checkColumn && column == 0)
            return m_rows[index.row()].checked ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::BackgroundRole: {
        const QColor c = effectiveBackground(row, column);
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case Qt::ForegroundRole: {
        if (m_hiddenText.contains(column))
            return {}; // nothing to colour but the check box, in the view's own colours
        const QColor c = cellStyle(row, column).foreground;
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case Qt::FontRole: {
        const CellStyle s = cellStyle(row, column);
        // A plain cell returns no font, so the view's default font applies.
        if (!s.bold && !s.italic)
            return {};
        QFont f;
        f.setBold(s.bold);
        f.setItalic(s.italic);
        return f;
    }
    case Qt::TextAlignmentRole:
        if (m_alignment.contains(column))
            return QVariant::fromValue(m_alignment.value(column) | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default: return {};
    }
}

bool WorkListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    if (role == Qt::CheckStateRole && m_checkColumn && index.column() == 0) {
        // The model row becomes a grid row for setChecked. The call returns true even when the row
        // already had that state.
        setChecked(index.row() + 1, value.value<Qt::CheckState>() == Qt::Checked);
        return true;
    }
    if (role == Qt::EditRole) {
        setCell(index.row() + 1, index.column(), value.toString());
        return true;
    }
    return false;
}

QVariant WorkListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_titles.value(section);
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool WorkListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || role != Qt::EditRole)
        return false;
    // Writes through setCell with grid row 0, so the title list grows if needed and
    // headerDataChanged is emitted.
    setCell(0, section, value.toString());
    return true;
}

Qt::ItemFlags WorkListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Button columns are never editable, so a click reaches the delegate's button instead of
    // opening an editor.
    if (!m_buttonCaption.contains(index.column()))
        f |= Qt::ItemIsEditable;
    if (m_checkColumn && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QPair<int, int> WorkListModel::findMatch(int row, int column, const QString &text, bool forward,
                                         Qt::CaseSensitivity cs) const
{
    const int columns = columnCount();
    // The cell count is taken in 64 bits. An empty text, no rows or no columns means no match.
    const qint64 total = static_cast<qint64>(m_rows.size()) * columns;
    if (text.isEmpty() || total == 0)
        return {-1, -1};
    // Position in reading order over the data cells; the start itself is not a match.
    qint64 pos = row <= 0 ? (forward ? -1 : total) : static_cast<qint64>(row - 1) * columns + column;
    // Each cell is tried at most once, wrapping at either end; the start cell comes last, so it is
    // returned only when it is the sole match. Hidden-text columns are searched too.
    for (qint64 step = 0; step < total; ++step) {
        pos = forward ? pos + 1 : pos - 1;
        if (pos >= total)
            pos = 0;
        if (pos < 0)
            pos = total - 1;
        const int r = static_cast<int>(pos / columns);
        const int c = static_cast<int>(pos % columns);
        if (m_rows[r].cells.value(c).contains(text, cs))
            return {r + 1, c};
    }
    return {-1, -1};
}
