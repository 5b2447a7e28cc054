#pragma once

#include "store/ReferenceRecord.h"
#include "styles/StyleFile.h"
#include "styles/StyleRecord.h"

#include <cstdint>
#include <string>

// Commands 803 and 804 set it; it keeps its value between uses.
enum class InTextMode : std::int16_t {
    Parenthesised = 1,     // "(Smith, 1987) "
    YearInParentheses = 2, // "Smith (1987)"
};

enum class InTextStatus {
    Made,
    NoStyle,      // ChooseStyleMessage
    NotSupported, // InTextNotSupportedMessage
    FileNotOpen,  // FileMustBeOpenMessage
    PatternError, // InTextStyleErrorMessage: "e" before any "A"
};

// On Made, `citation` goes to the clipboard as its only content (plain text); otherwise the
// clipboard stays as it was.
struct InTextResult {
    InTextStatus status = InTextStatus::Made;
    std::string citation;
    bool operator==(const InTextResult&) const = default;
};

// Builds the citation from the style's InTextStyle pattern: "A" the surnames (replacing what came
// before), "e" EtAlText for more than two authors, "Y" the year, "," a comma in the parenthesised
// mode only, any other character itself. At most 255 characters before the parentheses.
InTextResult BuildInTextCitation(const ReferenceRecord& record, const StyleRecord& style, InTextMode mode,
                                 bool fileOpen);

// Command 802 without its windows: checks CurrentStyle, reads the style into the style buffer
// (a failed read throws FileError) and builds the citation.
InTextResult MakeInTextCitation(const ReferenceRecord& record, bool fileOpen, std::int32_t currentStyle,
                                InTextMode mode, const StyleFile& styleFile, StyleRecord& styleBuffer);
