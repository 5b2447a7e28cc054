#pragma once

#include <cstdint>
#include <string_view>

// The words the running program and its clients speak over DDE beyond the messages themselves:
// the status of an acknowledgement, the data formats of an answer and the items a client may
// request. The server (mainwin/DdeServer) and folian-dde both speak them. 0x8000 and 0x4000 are
// the acknowledgement's "accepted" and "busy" bits.

// The status words a poke is acknowledged with. Taken (8000) is what a peer waits for: the
// reference is stored and formatted, or the text was not one (no "$" marker, no text at all) and
// is ignored. Every other status leaves the reference file as it was; the low byte of a negative
// acknowledgement says why.
namespace PokeStatus {
inline constexpr std::uint16_t Taken = 0x8000;
// The text sets no field: nothing to store.
inline constexpr std::uint16_t NoField = 0x0001;
// The reference file holds MaxRecords records; the reference stays on screen as the new item.
inline constexpr std::uint16_t FileFull = 0x0002;
// Writing the reference failed (a full disk, a lock another program holds too long): nothing is
// stored, the reference stays on screen as the new item, and the status line says why.
inline constexpr std::uint16_t NotStored = 0x0003;
// The reference file is read-only; the reference stays on screen as the new item.
inline constexpr std::uint16_t ReadOnly = 0x0004;
// With no reference file open, "tempfile.bib" is a file the program holds open (the project, the
// style file, the export file or the record clipboard); the reference stays on screen as the new item.
inline constexpr std::uint16_t InUse = 0x0005;
// The window shows an item the user changed and has not saved: storing the reference would replace
// it on screen, so the reference is not stored and the item stays as the user left it.
inline constexpr std::uint16_t ItemChanged = 0x0006;
// A fatal error is being reported: no poke is taken any more.
inline constexpr std::uint16_t Ending = 0x4000;
} // namespace PokeStatus

// The data formats of a poke's answer besides the clipboard's text and RTF: why a reference taken
// has no citation, or why it was not stored.
namespace PokeData {
inline constexpr std::string_view Reason = "Reason";
} // namespace PokeData

// What other programs may request, each item answered in the format Json (UTF-8 JSON; README's
// protocol table and session/RequestAnswers.h say what each holds): the reference shown (or, with
// terms, a record of the open file), a search's hits, references formatted in a style, the styles.
namespace RequestItem {
inline constexpr std::string_view Record = "Record";
inline constexpr std::string_view Find = "Find";
inline constexpr std::string_view Format = "Format";
inline constexpr std::string_view Styles = "Styles";
inline constexpr std::string_view Json = "JSON";
} // namespace RequestItem

// The status words a request is refused with, after a Reason data message that says why.
namespace RequestStatus {
// No such item, or not in the format asked for.
inline constexpr std::uint16_t Unknown = 0x0001;
// Nothing to answer with now: no reference file open, no style file or style chosen, a read failed.
inline constexpr std::uint16_t Unavailable = 0x0002;
// The request's terms are wrong: not JSON, no such record, style or file, an answer too long.
inline constexpr std::uint16_t Wrong = 0x0003;
// A fatal error is being reported: no request is answered any more.
inline constexpr std::uint16_t Ending = 0x4000;
} // namespace RequestStatus
