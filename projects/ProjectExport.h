#pragma once

#include "projects/ProjectExportFile.h"
#include "projects/ProjectFile.h"
#include "store/ReferenceRecord.h"

#include <functional>
#include <optional>
#include <string>

enum class ProjectNumbering { Unnumbered, Numbered };

// The plain citation of one project record, or nothing when the formatter refused it.
using ProjectCitation = std::function<std::optional<std::string>(const ReferenceRecord& record)>;

// Export Project's list: every record of the project in project order, one entry for each that
// `cite` formats. A refused record writes nothing, but keeps its number, so that the numbers stay
// those of the project's order. When `stop` says so before a record, the list ends there and false
// is returned: the caller then leaves the output uncommitted. Failures throw FileError.
bool WriteProjectEntries(const ProjectFile& project, ProjectExportFile& output, ProjectNumbering numbering,
                         const ProjectCitation& cite, const std::function<bool()>& stop = {});
