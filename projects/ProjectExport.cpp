/*
 * Walks a project in order and appends each citation that the formatter returns to the export.
 */
#include "projects/ProjectExport.h"

void WriteProjectEntries(ProjectFile& project, ProjectExportFile& output, ProjectNumbering numbering,
                         const ProjectCitation& cite) {
    const std::int32_t count = project.Count();
    for (std::int32_t n = 0; n < count; ++n) {
        const std::optional<std::string> citation = cite(project.Read(n));
        if (citation) {
            // The number comes from the position, not from a count of entries: if the second of
            // three records is refused, the list shows 1 and 3.
            output.Append(numbering == ProjectNumbering::Numbered ? std::optional<int>(n + 1) : std::nullopt,
                          *citation);
        }
    }
}
