#include "cli/BibtexExport.h"
#include "cli/BibtexKeys.h"
#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/CslJsonExport.h"
#include "cli/RisExport.h"
#include "listsearch/ListLine.h"
#include "listsearch/RecordWalk.h"
#include "store/Windows1252.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace {

std::string NumberedLine(std::int32_t index, const ReferenceRecord& record) {
    return std::to_string(index + 1) + "\t" + Windows1252ToUtf8(ListLine(record)) + "\n";
}

} // namespace

void RunList(const std::string& bibPath) {
    ReferenceFile file;
    OpenReferenceFile(file, bibPath);
    RecordWalk walk(file);
    ReferenceRecord record;
    std::string out;
    for (std::int32_t index = walk.Index(); walk.Next(record); index = walk.Index())
        out += NumberedLine(index, record);
    WriteOutput(out);
}

void RunShow(const std::string& bibPath, std::int64_t number, bool json) {
    ReferenceFile file;
    OpenReferenceFile(file, bibPath);
    const ReferenceRecord record = ReadNumberedRecord(file, number);
    if (json) {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        for (const ReferenceField& field : ReferenceFields)
            object[std::string(field.name)] = Windows1252ToUtf8(FieldText(record, field));
        WriteOutput(object.dump(2) + "\n");
        return;
    }
    std::string out;
    for (const ReferenceField& field : ReferenceFields)
        out += std::string(field.name) + ": " + Windows1252ToUtf8(FieldText(record, field)) + "\n";
    WriteOutput(out);
}

void RunFind(const std::string& bibPath, const std::string& query, const FindSettings& settings) {
    ReferenceFile file;
    OpenReferenceFile(file, bibPath);
    // The hits' lines are made while the walk has their records at hand.
    std::string out;
    const FindOutcome outcome = FindReferences(
        file, FindQueryText(RecordText(query), settings.CaseSensitive), settings,
        [&out](std::int32_t index, const ReferenceRecord& record) { out += NumberedLine(index, record); });
    // The window beeps once per reference and lists nothing; a script is better told why.
    if (outcome.beeps > 0)
        throw CliError("the query's parentheses do not pair up, so nothing can match");
    if (outcome.tooComplex)
        throw CliError("the query has more terms than a search can hold, so nothing matched");
    WriteOutput(out);
}

void RunExport(const std::string& bibPath, ExportKind kind, const std::string& outPath) {
    ReferenceFile file;
    OpenReferenceFile(file, bibPath);
    if (!outPath.empty())
        CheckNotInput(outPath, {bibPath});
    // Record by record, so that an export of a whole file holds one record and a block of text.
    OutputSink out(outPath);
    BibtexKeys keys;
    RecordWalk walk(file);
    if (kind == ExportKind::CslJson) {
        bool any = false;
        out.Write(CslJsonStart);
        for (const ReferenceRecord* record = walk.Next(); record; record = walk.Next()) {
            if (std::exchange(any, true))
                out.Write(CslJsonBetween);
            out.Write(CslJsonItem(*record, keys.Next(*record)));
        }
        out.Write(any ? CslJsonEnd : "]\n");
        out.Finish();
        return;
    }
    for (const ReferenceRecord* record = walk.Next(); record; record = walk.Next()) {
        if (walk.Index() > 1)
            out.Write("\n"); // entries and records are separated by a blank line
        out.Write(kind == ExportKind::Ris ? RisRecord(*record) : BibtexEntry(*record, keys.Next(*record)));
    }
    out.Finish();
}
