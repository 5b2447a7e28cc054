#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/ExportFormats.h"
#include "cli/RecordChoice.h"
#include "import/BibtexKeys.h"
#include "listsearch/ListLine.h"
#include "listsearch/RecordWalk.h"
#include "store/Windows1252.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace {

std::string NumberedLine(std::int32_t index, const ReferenceRecord& record) {
    return std::to_string(index + 1) + "\t" + Windows1252ToUtf8(ListLine(record)) + "\n";
}

// The records list and find print: lines of number, tab and list line, or a JSON array of
// RecordObject with their numbers.
class NumberedRecords {
public:
    explicit NumberedRecords(bool json) : json(json) {}
    void Add(std::int32_t index, const ReferenceRecord& record) {
        if (json)
            array.push_back(RecordObject(record, index + 1));
        else
            lines += NumberedLine(index, record);
    }
    void Write() const { WriteOutput(json ? array.dump(2) + "\n" : lines); }

private:
    bool json;
    std::string lines;
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
};

} // namespace

void RunList(const std::string& bibPath, bool json) {
    ReferenceFile file;
    OpenReferenceFile(file, bibPath);
    RecordWalk walk(file);
    ReferenceRecord record;
    NumberedRecords out(json);
    for (std::int32_t index = walk.Index(); walk.Next(record); index = walk.Index())
        out.Add(index, record);
    out.Write();
}

void RunShow(const std::string& bibPath, const std::string& name, bool json) {
    ReferenceFile file;
    OpenReferenceFile(file, bibPath);
    const ReferenceRecord record = ReadNamedRecord(file, name);
    if (json) {
        WriteOutput(RecordObject(record, std::nullopt).dump(2) + "\n");
        return;
    }
    std::string out;
    for (const ReferenceField& field : ReferenceFields)
        out += std::string(field.name) + ": " + Windows1252ToUtf8(FieldText(record, field)) + "\n";
    WriteOutput(out);
}

void RunFind(const std::string& bibPath, const std::string& query, const FindSettings& settings, bool json) {
    ReferenceFile file;
    OpenReferenceFile(file, bibPath);
    // The hits' lines are made while the walk has their records at hand.
    NumberedRecords out(json);
    const FindOutcome outcome =
        FindReferences(file, FindQueryText(RecordText(query), settings.CaseSensitive), settings,
                       [&out](std::int32_t index, const ReferenceRecord& record) { out.Add(index, record); });
    // The window beeps once per reference and lists nothing; a script is better told why.
    if (const std::string_view failure = FindFailureText(outcome); !failure.empty())
        throw CliError(std::string(failure));
    out.Write();
}

void RunExport(const std::string& bibPath, const ExportFormatRow& format, const std::string& outPath) {
    ReferenceFile file;
    OpenReferenceFile(file, bibPath);
    const std::string target = outPath == StandardStream ? std::string() : outPath;
    if (!target.empty())
        CheckNotInput(target, {bibPath});
    // Record by record, so that an export of a whole file holds one record and a block of text.
    OutputSink out(target);
    BibtexKeys keys;
    RecordWalk walk(file);
    bool any = false;
    if (!format.start.empty())
        out.Write(format.start);
    for (const ReferenceRecord* record = walk.Next(); record; record = walk.Next()) {
        if (std::exchange(any, true))
            out.Write(format.between);
        out.Write(format.item(*record, keys));
    }
    const std::string_view end = any ? format.end : format.emptyEnd;
    if (!end.empty())
        out.Write(end);
    out.Finish();
}
