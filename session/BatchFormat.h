#pragma once

#include "store/ReferenceFile.h"
#include "store/ReferenceRecord.h"
#include "styles/StyleRecord.h"

#include <cstdint>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Many references formatted in one style at once, for programs that cite (the word processor's
// extension): the JSON request and answer of `folian-cli format`, which the running program's
// server answers too (README, "Formatting many references at once").

// A request that cannot be answered: what is wrong with it, in one sentence.
class BatchFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class CitationForm { Plain, Rtf, InText, InTextYear };

struct RequestedReference {
    ReferenceRecord fields; // as the request gives them
    bool anyField = false;
    std::optional<std::string> key; // lower-cased
};

struct BatchFormatRequest {
    std::optional<std::string> styleFile; // "styles"; the caller's default when not given
    std::optional<std::string> style;     // UTF-8
    std::optional<std::string> bib;
    bool numbered = false;
    std::set<CitationForm> forms{CitationForm::Plain};
    std::vector<RequestedReference> references;
};

// The request read from its JSON text; throws BatchFormatError for one that is not JSON, has an
// unknown member, a field that is not a field, or a key with no fields and no "bib" to find it in.
BatchFormatRequest ParseBatchFormatRequest(std::string_view json);

// The answer's JSON text: every reference formatted with `style`, a reference whose key names a
// record of `bib` (open, when the request names one) as that record. `indent` as nlohmann's dump.
std::string AnswerBatchFormatRequest(const BatchFormatRequest& request, const ReferenceFile* bib,
                                     const StyleRecord& style, int indent = -1);
