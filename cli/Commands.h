#pragma once

#include "import/ImportFormat.h"
#include "listsearch/FindSearch.h"
#include "styles/InTextCitation.h"

#include <cstdint>
#include <optional>
#include <string>

// One function per subcommand. Each writes its result to standard output and throws CliError (or
// the core's FileError) for a failure.

// The records as lines, or with json a JSON array of objects: "number", "key" and every field.
void RunList(const std::string& bibPath, bool json);
// `record` is a record's number or key (cli/RecordChoice.h), as for cite and intext.
void RunShow(const std::string& bibPath, const std::string& record, bool json);
void RunFind(const std::string& bibPath, const std::string& query, const FindSettings& settings, bool json);

struct ExportFormatRow;
void RunExport(const std::string& bibPath, const ExportFormatRow& format, const std::string& outPath);

// The groups of records that are the same reference, one record a line as list prints them and a
// blank line between groups; or a JSON array of groups, each an array of the records' fields with
// their "number".
void RunDuplicates(const std::string& bibPath, bool json);

void RunImport(ImportFormat format, const std::string& inputPath, const std::string& targetPath);

struct CiteOptions {
    std::optional<std::string> style;
    std::string styleFile;
};
void RunCite(const std::string& bibPath, const std::string& record, const CiteOptions& options, bool rtf);
// Every record in file order, one citation (or RTF document) a line.
void RunCiteAll(const std::string& bibPath, const CiteOptions& options, bool rtf);
// The references of a JSON request (standard input for "-") formatted in one style, as JSON.
void RunFormat(const std::string& inputPath);
void RunInText(const std::string& bibPath, const std::string& record, const CiteOptions& options,
               InTextMode mode);

// The Style Editor's fields; what is not given stays as the style holds it.
struct StyleOptions {
    std::optional<std::string> name;
    std::optional<int> firstForm, middleForm, lastForm;
    std::optional<Connector> connector;
    std::optional<int> etAlAfter, etAlIfMoreThan;
    std::optional<std::string> etAlText;
    std::optional<int> journalForm; // 1 abbreviated, 2 full name
    std::optional<bool> periods;
    std::optional<int> yearForm, pagesForm;
    std::optional<std::string> descriptor, bookDescriptor, inTextStyle;
};
void RunStyles(const std::string& styleFile, bool json);
void RunStyleAdd(const std::string& styleFile, const StyleOptions& options);
void RunStyleSet(const std::string& styleFile, const std::string& name, const StyleOptions& options);

void RunProjectExport(const std::string& projectPath, const std::string& outPath, bool numbered,
                      const CiteOptions& options, bool utf8);
void RunPrint(const std::string& bibPath, const std::string& pdfPath, bool abstracts);
