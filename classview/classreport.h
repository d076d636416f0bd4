// The class report as a PDF: the class result (plot and mean), the class
// table, then one page a group with its plot, its fits, its warnings and its
// suspect readings, and the files skipped on the last page.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "classview/groupsheet.h"

namespace classview {

// Writes the report through a temporary file renamed into place. False, with
// the reason in *error, when it cannot be written.
bool WriteClassReportPdf(const QString& path, const QString& folder, const std::vector<GroupSheet>& groups,
                         const QStringList& skipped, QString* error);

}  // namespace classview
