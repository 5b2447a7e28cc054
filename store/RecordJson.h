#pragma once

#include "store/ReferenceRecord.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>

// The record as one JSON object, as folian-cli's --json and the running program's answers give it:
// "number" (from 1) when given, its "key" (store/ReferenceKey.h), then every field under its name
// ("Authors", "Title", ...), in UTF-8.
nlohmann::ordered_json RecordObject(const ReferenceRecord& record, std::optional<std::int64_t> number);
