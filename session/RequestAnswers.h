#pragma once

#include "store/ReferenceFile.h"
#include "store/ReferenceStore.h"
#include "styles/StyleFile.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// What the running program answers other programs' requests with (README, "Serving other
// programs"): JSON texts in UTF-8, made from the session's state without touching it.

// A request the program cannot answer, and why in one sentence: nothing to answer with now (no
// file open, no style chosen), or terms that are wrong (not JSON, no such record, style or file).
class RequestRefused : public std::runtime_error {
public:
    enum class Kind { Unavailable, Wrong };
    RequestRefused(Kind kind, const std::string& why) : std::runtime_error(why), kind(kind) {}
    Kind kind;
};

// The reference the main window shows: {"file", "number", "changed", "key", "fields"}. "file" is
// null with no file open, "number" (from 1) null for a new item that is not in the file; "changed"
// says the user has changed it on screen since, which the fields, as last read or stored, do not
// hold.
std::string ShownRecordAnswer(const ReferenceStore& store, bool changed);

// A record named by the terms: a number (from 1) or a key of the open file, or {"record": number
// or key, "bib": a reference file}. Answer {"file", "number", "key", "fields"}. `open` is the open
// reference file, null when none is.
std::string NamedRecordAnswer(const ReferenceFile* open, std::string_view terms);

// The hits of a search, in file order: terms {"query": text in Find's syntax, "limit": the most hits
// to list, "case": true for a case-sensitive search, "abstract": true to search the abstracts too,
// "bib": the reference file to search, by default the open one}, answer {"count": every hit,
// "hits": [{"number", "key", "listLine"}]}.
std::string FindAnswer(const ReferenceFile* open, std::string_view terms);

// The styles as the window's style box lists them: {"file", "chosen": the name chosen or null,
// "styles": [names in list order]}.
std::string StyleListAnswer(const StyleFile& file, std::int32_t currentStyle);

// folian-cli format's request and answer (session/BatchFormat.h). Without "styles" the open style
// file serves, and without "style" the style chosen in the window (the preselected one when none is).
std::string FormatAnswer(std::string_view terms, const StyleFile& styles, std::int32_t currentStyle);
