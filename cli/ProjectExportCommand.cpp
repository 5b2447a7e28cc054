/*
 * Writes a project's records as a list of citations in one style, to a file or to standard output.
 * The session holds both the project and the style, and a callback formats each record through it
 * as WriteProjectEntries asks for the text. Both destinations share that path and differ only in
 * how the output is set up and finished.
 */
#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/StyleChoice.h"
#include "projects/ProjectExport.h"
#include "session/Session.h"
#include "store/Windows1252.h"

#include <cerrno>
#include <cstring>
#include <utility>

void RunProjectExport(const std::string& projectPath, const std::string& outPath, bool numbered,
                      const CiteOptions& options, bool utf8) {
    // Everything is checked before the output is created, so that a failure leaves no empty list.
    CheckWholeRecords(projectPath, ReferenceRecordSize, "project file");
    Session session;
    ProjectFile opened;
    if (!opened.Open(projectPath, FileAccess::ReadOnly))
        Fail(projectPath, std::strerror(errno));
    session.StartProject(std::move(opened));
    const ProjectFile& project = session.Project();
    OpenStyleFile(session.Styles(), options.styleFile);
    session.CurrentStyle = ChooseStyle(session.Styles(), options.style, session.StyleBuffer);

    const bool toStandardOutput = outPath == StandardStream;
    if (!toStandardOutput)
        CheckNotInput(outPath, {projectPath, options.styleFile});

    // Declared before output, whose callback refers to it, so that it is destroyed after output.
    OutputSink standardOutput;
    ProjectExportFile output;
    if (toStandardOutput)
        output.WriteTo([&standardOutput](std::string_view entry) { standardOutput.Write(entry); });
    else
        output.Create(outPath);
    WriteProjectEntries(project, output, numbered ? ProjectNumbering::Numbered : ProjectNumbering::Unnumbered,
                        [&](const ReferenceRecord& record) -> std::optional<std::string> {
                            const FormatResult result =
                                session.FormatRecord(record, {.Quiet = true, .ProjectExport = true});
                            // A record that cannot be formatted does not throw here, unlike in
                            // cite: the empty result leaves WriteProjectEntries to deal with it.
                            if (!result.Formatted())
                                return std::nullopt;
                            return utf8 ? Windows1252ToUtf8(result.PlainText) : result.PlainText;
                        });
    output.Close(); // the list takes the old file's place only now, whole
    if (toStandardOutput)
        standardOutput.Finish();
}
