#pragma once

#include "biffsstwriter.h"

#include <QByteArray>
#include <vector>

// Finds where each string of an existing shared string table starts: the SST record at `sstOffset`
// of `stream` and the CONTINUE records after it, with rich-text runs, phonetic blocks and
// characters split over records. Positions are stream offsets. `end` receives the offset after the
// table's last record. Returns false on a table that runs out of its records.
namespace BiffSstScan {
bool scan(const QByteArray &stream, qsizetype sstOffset, std::vector<BiffSstWriter::Start> *starts, qsizetype *end,
          quint32 *unique);
} // namespace BiffSstScan
