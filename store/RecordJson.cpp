/*
 * Builds the JSON object of one reference record, its members in the order they are inserted.
 */
#include "store/RecordJson.h"

#include "store/ReferenceKey.h"
#include "store/Windows1252.h"

#include <nlohmann/json.hpp>

#include <string>

nlohmann::ordered_json RecordObject(const ReferenceRecord& record, std::optional<std::int64_t> number) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    if (number)
        object["number"] = *number;
    object["key"] = ReferenceKey(record);
    // The JSON library expects UTF-8 strings, so the fields' Windows-1252 bytes are converted
    // first.
    for (const ReferenceField& field : ReferenceFields)
        object[std::string(field.name)] = Windows1252ToUtf8(FieldText(record, field));
    return object;
}
