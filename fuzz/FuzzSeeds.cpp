// fuzz-seeds REFERENCE_FILE_DIR EXCHANGE_DIR: writes the seeds of the fuzz targets whose inputs are
// not plain text, from the readable sequences below, so that no one has to read a binary blob.

#include "ReferenceFileOperations.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

namespace {

// One operation's byte; raw sets the high bit, which stores the record's fields without zero bytes.
std::string Op(Operation operation, bool raw = false) {
    unsigned byte = operation;
    if (raw)
        while (byte < 0x80)
            byte += Operations;
    return std::string(1, static_cast<char>(byte));
}

std::string At(unsigned index) {
    return std::string(1, static_cast<char>(index));
}

// Counted back from one past the end: 0 is Count + 1, 1 Count, 2 the last record.
std::string Back(unsigned steps) {
    return std::string(1, static_cast<char>(FromEnd + steps));
}

// A length byte and the text, at most 255 bytes of it.
std::string Chunk(std::string_view text) {
    text = text.substr(0, 255);
    return std::string(1, static_cast<char>(text.size())) + std::string(text);
}

std::string Byte(unsigned value) {
    return std::string(1, static_cast<char>(value));
}

// The exchange target's records: fields in record order, 0x1F between them, 0x1E between records.
std::string Fields(std::initializer_list<std::string_view> fields) {
    std::string out;
    for (auto field = fields.begin(); field != fields.end(); ++field) {
        if (field != fields.begin())
            out += '\x1f';
        out += *field;
    }
    return out;
}

std::string Records(std::initializer_list<std::string> records) {
    std::string out;
    for (const std::string& record : records) {
        if (&record != records.begin())
            out += '\x1e';
        out += record;
    }
    return out;
}

bool Write(const std::string& directory, const std::string& name, const std::string& bytes) {
    std::ofstream out(directory + "/" + name, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out.flush());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz-seeds REFERENCE_FILE_DIR EXCHANGE_DIR\n");
        return 2;
    }
    const std::string referenceFile = argv[1];
    const std::string exchange = argv[2];
    bool written = true;

    // Three records appended, read back from both ends and in turn, one replaced, the file cut to
    // one record and opened again.
    written &= Write(
        referenceFile, "records.bin",
        Op(Append) + Chunk("Smith JM, Jones K\nHeart failure\nLancet 1990;1:1-9\n1990\nLancet") + Op(Append) +
            Chunk("Doe J\nA chapter\nA book\n1985\n\n\n\n1-9\nRoe R\nAcme\nBoston") + Op(Append, true) +
            Chunk(std::string(200, 'x') + "\n" + std::string(40, 'y')) + Op(ReadOne) + At(0) + Op(ReadOne) +
            Back(2) + Op(ReadOne) + Back(1) + Op(Replace) + At(1) + Chunk("Brown C\nReplaced") +
            Op(SeekAndRead) + At(1) + Op(ReadOn) + Op(ReadOn) + Op(ReadSeveral) + At(0) + Byte(3) +
            Op(Truncate) + At(1) + Op(Reopen) + Op(ReadOne) + At(0) + Op(ReadOne) + At(1));
    // A torn record at the end does not count, and the next append writes over it.
    written &=
        Write(referenceFile, "torn-tail.bin",
              Op(Append) + Chunk("Smith J\nWhole") + Op(TailBytes) +
                  Chunk(std::string("Jones K\0Torn", 12) + std::string(100, 'z')) + Op(ReadOne) + Back(1) +
                  Op(Append) + Chunk("Brown C\nOver the tail") + Op(ReadSeveral) + At(0) + Byte(2) +
                  Op(TailBytes) + Chunk(std::string(255, '\xff')) + Op(Reopen) + Op(Truncate) + Back(2));
    // Writes at and past the record limit are refused whole.
    written &= Write(referenceFile, "near-full.bin",
                     Op(Append) + Chunk("First") + Op(GrowNearFull) + Byte(2 + 4 * 10) + Op(ReadOne) +
                         Back(2) + Op(Append) + Chunk("One before the limit") + Op(WriteSeveral) + Back(1) +
                         Byte(3) + Chunk("a") + Chunk("b") + Chunk("c") + Op(Append) + Chunk("Last") +
                         Op(Append) + Chunk("Past the limit") + Op(SeekAndWrite) + Back(1) + Chunk("Past") +
                         Op(ReadSeveral) + Back(3) + Byte(2) + Op(Truncate) + At(1));
    // Several records in one write, over and past the end, and indices outside the file.
    written &=
        Write(referenceFile, "write-several.bin",
              Op(WriteSeveral) + At(0) + Byte(4) + Chunk("A") + Chunk("B") + Chunk("C") + Chunk("D") +
                  Op(WriteSeveral) + At(2) + Byte(3) + Chunk("c") + Chunk("d") + Chunk("e") +
                  Op(WriteSeveral) + At(7) + Byte(1) + Chunk("gap") + Op(SeekAndWrite) + Back(0) +
                  Chunk("gap") + Op(ReadSeveral) + At(0) + Byte(4) + Op(ReadSeveral) + At(3) + Byte(3) +
                  Op(SeekAndRead) + Back(2) + Op(Replace, true) + At(0) + Chunk("raw\nfields"));
    // A position at the end follows what other writers add; one in the middle stays where it is,
    // and one that another writer has cut away is refused.
    written &= Write(referenceFile, "other-writers.bin",
                     Op(Append) + Chunk("A") + Op(Append) + Chunk("B") + Op(SeekAndRead) + Back(1) +
                         Op(TailBytes) + Chunk(std::string(255, 'q')) + Op(TailBytes) +
                         Chunk(std::string(255, 'r')) + Op(WriteOn) + Chunk("C") + Op(SeekAndRead) + At(2) +
                         Op(GrowNearFull) + Byte(3) + Op(WriteOn) + Chunk("D") + Op(OtherTruncate) + At(2) +
                         Op(WriteOn) + Chunk("E") + Op(ReadOn) + Op(SeekAndRead) + At(0) + Op(OtherTruncate) +
                         At(0) + Op(ReadOn) + Op(WriteOn) + Chunk("F"));

    // Authors, Title, Source, Year, Journal, Volume, Issue, Pages, Editor, Publisher, City, Abstract,
    // Keywords; texts in Windows-1252.
    written &=
        Write(exchange, "articles.txt",
              Records({Fields({"Smith JM, Jones AB, Brown C", "Cell growth", "J Biol Chem", "1990",
                               "J Biol Chem", "265", "7", "3642-9", "", "", "", "Cells grow.\r\nThey divide.",
                               "MH:*Heart;Lung Diseases;Aged;"}),
                       Fields({"M\xfcller J, \xd8ster \xc5",
                               "The {RNA} world: 50% of R&D_costs, $5, #1, ~x^2 and C:\\dir \x97 na\xefve",
                               "Eur Heart J", "2019", "", "", "", "S12-5"}),
                       Fields({"Smith A", "A stray } brace", "Lancet", "1990", "", "", "", "e1234"}),
                       Fields({"Bell J"}), Fields({"Bell K"}), Fields({"Bella M"}), Fields({"BELL J"})}));
    written &= Write(
        exchange, "books.txt",
        Records(
            {Fields({"Doe J", "Heart chapter", "Big Book of Hearts", "1985", "Big Book of Hearts", "", "",
                     "110-25", "Roe R, Poe PQ", "Acme Press", "Boston"}),
             Fields({"*Poe Edgar", "Whole book", "Whole book", "1987", "", "", "", "", " ", "Acme Press"}),
             Fields({"WHO", "Report", "WHO Tech Rep Ser", "2001", "", "", "", "", "", "", "", "",
                     "heart; lung"}),
             Fields({"", "", "", "", "", "", "", "", "Ed E", "Pub\tlisher", "Ci\nty"})}));
    if (!written) {
        std::fprintf(stderr, "fuzz-seeds: cannot write the seeds\n");
        return 1;
    }
    return 0;
}
