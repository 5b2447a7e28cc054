/*
 * Passes each project record through the caller's formatter and appends the accepted citations to
 * the output, which the caller opens and closes.
 */
#include "projects/ProjectExport.h"

bool WriteProjectEntries(const ProjectFile& project, ProjectExportFile& output, ProjectNumbering numbering,
                         const ProjectCitation& cite, const std::function<bool()>& stop) {
    const std::int32_t count = project.Count();
    for (std::int32_t n = 0; n < count; ++n) {
        if (stop && stop()) {
            return false;
        }
        const std::optional<std::string> citation = cite(project.Read(n));
        if (citation) {
            // Numbers follow n, not the entries written: if the second of three is refused, 1 and
            // 3 appear.
            output.Append(numbering == ProjectNumbering::Numbered ? std::optional<int>(n + 1) : std::nullopt,
                          *citation);
        }
    }
    return true;
}
