/*
 * Loads every record of a reference file, has DuplicateGroups sort out which belong together, and
 * writes the groups as JSON or as text. The groups hold indices into the vector of records, so
 * that vector has to stay in file order and unchanged until the output is built. Adding 1 to an
 * index gives the number by which the command line knows the record.
 */
#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "import/DuplicateGroups.h"
#include "listsearch/ListLine.h"
#include "listsearch/RecordWalk.h"
#include "store/Windows1252.h"

#include <nlohmann/json.hpp>

#include <vector>

void RunDuplicates(const std::string& bibPath, bool json) {
    ReferenceFile file;
    OpenReferenceFile(file, bibPath);
    std::vector<ReferenceRecord> records;
    RecordWalk walk(file);
    for (const ReferenceRecord* record = walk.Next(); record; record = walk.Next())
        records.push_back(*record);
    const std::vector<std::vector<std::int32_t>> groups = DuplicateGroups(records);
    if (json) {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const std::vector<std::int32_t>& group : groups) {
            nlohmann::ordered_json members = nlohmann::ordered_json::array();
            for (const std::int32_t index : group)
                members.push_back(RecordObject(records[index], index + 1));
            out.push_back(std::move(members));
        }
        // Without duplicates this writes "[]", whereas the text form writes nothing.
        WriteOutput(out.dump(2) + "\n");
        return;
    }
    // The groups one after another, as list prints records, a blank line between them.
    std::string out;
    for (const std::vector<std::int32_t>& group : groups) {
        // out is empty only before the first group, so no blank line leads or trails.
        if (!out.empty())
            out += "\n";
        for (const std::int32_t index : group)
            out += std::to_string(index + 1) + "\t" + Windows1252ToUtf8(ListLine(records[index])) + "\n";
    }
    WriteOutput(out);
}
