#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/StyleChoice.h"
#include "projects/ProjectExport.h"
#include "store/Windows1252.h"
#include "styles/Formatter.h"

#include <cerrno>
#include <cstring>

void RunProjectExport(const std::string& projectPath, const std::string& outPath, bool numbered,
                      const CiteOptions& options, bool utf8) {
    // Everything is checked before the output is created, so that a failure leaves no empty list.
    CheckWholeRecords(projectPath, ReferenceRecordSize, "project file");
    ProjectFile project;
    if (!project.Open(projectPath, FileAccess::ReadOnly))
        Fail(projectPath, std::strerror(errno));
    StyleFile styles;
    OpenStyleFile(styles, options.styleFile);
    StyleRecord styleBuffer;
    const std::int32_t currentStyle = ChooseStyle(styles, options.style, styleBuffer);

    CheckNotInput(outPath, {projectPath, options.styleFile});

    FormatterFlags flags;
    flags.ProjectExporting = true;
    FormatterResults results;
    ProjectExportFile output;
    output.Create(outPath);
    WriteProjectEntries(
        project, output, numbered ? ProjectNumbering::Numbered : ProjectNumbering::Unnumbered,
        [&](const ReferenceRecord& record) -> std::optional<std::string> {
            if (!FormatReference(record, false, currentStyle, flags, styles, styleBuffer, results)
                     .Formatted())
                return std::nullopt;
            return utf8 ? Windows1252ToUtf8(results.PlainText) : results.PlainText;
        });
    output.Close(); // the list takes the old file's place only now, whole
}
