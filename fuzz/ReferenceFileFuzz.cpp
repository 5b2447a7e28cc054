// A sequence of operations on one ReferenceFile, checked against a model of the file's bytes after
// each of them: the count, the position, the bytes of every record touched, and that a failing
// operation throws FileError and leaves the file as it was. Other writers are played through the
// file's descriptor: bytes added at the end (a torn record), records dropped from the end, and a
// sparse growth to the record limit. The file lives in memory, so thousands of sequences run a second.
//
// The operations and their arguments are listed in ReferenceFileOperations.h; FuzzSeeds.cpp writes
// the seeds.

#include "FuzzSupport.h"
#include "ReferenceFileOperations.h"

#include "store/FileError.h"
#include "store/ReferenceFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <span>
#include <vector>

namespace {

constexpr std::uint64_t R = ReferenceRecordSize;

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : rest(Bytes(data, size)) {}
    bool Empty() const { return rest.empty(); }
    std::uint8_t Byte() {
        if (rest.empty())
            return 0;
        const auto byte = static_cast<std::uint8_t>(rest.front());
        rest.remove_prefix(1);
        return byte;
    }
    std::string_view Chunk() {
        const std::size_t n = std::min<std::size_t>(Byte(), rest.size());
        const std::string_view chunk = rest.substr(0, n);
        rest.remove_prefix(n);
        return chunk;
    }

private:
    std::string_view rest;
};

// The file as it should be: its size, and the bytes of every record slot that has been written (the
// others read as zero bytes). Bytes of a slot past the size are zero.
struct Model {
    std::uint64_t size = 0;
    std::int32_t position = 0;
    bool atEnd = false; // the position follows the end of the file
    std::map<std::int32_t, std::string> slots;

    std::int32_t Count() const { return static_cast<std::int32_t>(size / R); }

    std::string_view Slot(std::int32_t index) const {
        static const std::string zeros(R, '\0');
        const auto found = slots.find(index);
        return found == slots.end() ? zeros : found->second;
    }
    void SetRecord(std::int32_t index, const ReferenceRecord& record) {
        slots[index].assign(reinterpret_cast<const char*>(&record), R);
        size = std::max(size, (static_cast<std::uint64_t>(index) + 1) * R);
    }
    void AddBytes(std::string_view bytes) {
        for (char c : bytes) {
            const auto index = static_cast<std::int32_t>(size / R);
            std::string& slot = slots.try_emplace(index, std::string(R, '\0')).first->second;
            slot[size % R] = c;
            ++size;
        }
    }
    void TruncateTo(std::int32_t count) {
        slots.erase(slots.lower_bound(count), slots.end());
        size = static_cast<std::uint64_t>(count) * R;
    }
};

std::int32_t Index(std::uint8_t byte, std::int32_t count) {
    return byte < FromEnd ? byte : count + 1 - (byte - FromEnd);
}

std::uint64_t FileSize() {
    struct stat status {};
    FUZZ_CHECK(fstat(ScratchDescriptor(), &status) == 0);
    return static_cast<std::uint64_t>(status.st_size);
}

// The slot's bytes in the file, zero bytes past its end.
std::string_view FileSlot(std::int32_t index) {
    static std::string bytes(R, '\0');
    const ssize_t got = pread(ScratchDescriptor(), bytes.data(), R, static_cast<off_t>(index * R));
    FUZZ_CHECK(got >= 0);
    std::fill(bytes.begin() + got, bytes.end(), '\0');
    return bytes;
}

void CheckSlot(const Model& model, std::int32_t index) {
    if (index >= 0 && static_cast<std::uint64_t>(index) * R < model.size)
        FUZZ_CHECK(FileSlot(index) == model.Slot(index));
}

void CheckState(ReferenceFile& file, const Model& model) {
    FUZZ_CHECK(FileSize() == model.size);
    FUZZ_CHECK(file.Count() == model.Count());
    FUZZ_CHECK(file.Position() == model.position);
}

void CheckRecord(const ReferenceRecord& record, const Model& model, std::int32_t index) {
    TouchFields(record);
    FUZZ_CHECK(std::memcmp(&record, model.Slot(index).data(), R) == 0);
}

// Runs an operation that the model expects to fail: it throws FileError, and the file keeps its bytes.
template <typename Run> void ExpectFailure(Run run) {
    bool failed = false;
    try {
        run();
    } catch (const FileError&) {
        failed = true;
    }
    FUZZ_CHECK(failed);
}

// Seek as the file does it: nothing changes when the index is outside 0 ... Count. Seek(Count) puts
// the position at the end, wherever that is when the next write comes.
bool Seek(Model& model, std::int32_t index) {
    if (index < 0 || index > model.Count())
        return false;
    model.position = index;
    model.atEnd = index == model.Count();
    return true;
}

// Whether a write of n records at the position is taken: it may not start past the end, nor go past
// MaxRecords where it appends. The position moves to the end first when it is there.
bool WriteFits(Model& model, std::size_t n) {
    if (model.atEnd)
        model.position = model.Count();
    const std::int64_t end = std::int64_t{model.position} + static_cast<std::int64_t>(n);
    return model.position <= model.Count() && (end <= model.Count() || end <= MaxRecords);
}

void Write(Model& model, std::span<const ReferenceRecord> records, std::vector<std::int32_t>& touched) {
    for (const ReferenceRecord& record : records) {
        touched.push_back(model.position);
        model.SetRecord(model.position++, record);
    }
}

// Whether a Read at the position has a whole record to read.
bool ReadFits(const Model& model) {
    return model.position < model.Count();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    WriteScratchFile({});
    ReferenceFile file;
    FUZZ_CHECK(file.OpenExisting(ScratchFile()));
    Model model;
    Input input(data, size);
    std::vector<std::int32_t> touched;
    while (!input.Empty()) {
        const std::uint8_t byte = input.Byte();
        const Operation operation = static_cast<Operation>(byte % Operations);
        const bool raw = byte & 0x80;
        const auto record = [&input, raw] { return RecordFromLines(input.Chunk(), raw); };
        const std::int32_t count = model.Count();
        touched.clear();
        switch (operation) {
        case Append: {
            const ReferenceRecord added = record();
            model.atEnd = true;
            touched.push_back(count);
            if (WriteFits(model, 1)) {
                FUZZ_CHECK(file.Append(added) == count);
                Write(model, std::span(&added, 1), touched);
            } else {
                ExpectFailure([&] { file.Append(added); });
            }
            break;
        }
        case Replace:
        case SeekAndWrite:
        case WriteOn: {
            const std::int32_t index = operation == WriteOn ? model.position : Index(input.Byte(), count);
            const ReferenceRecord written = record();
            const auto write = [&] {
                if (operation == Replace) {
                    file.ReplaceRecord(index, written);
                } else {
                    if (operation == SeekAndWrite)
                        file.Seek(index);
                    file.Write(written);
                }
            };
            touched.push_back(index);
            if ((operation == WriteOn || Seek(model, index)) && WriteFits(model, 1)) {
                write();
                Write(model, std::span(&written, 1), touched);
            } else {
                ExpectFailure(write);
            }
            break;
        }
        case WriteSeveral: {
            const std::int32_t index = Index(input.Byte(), count);
            std::vector<ReferenceRecord> records(input.Byte() % 5);
            for (ReferenceRecord& r : records)
                r = record();
            const auto write = [&] {
                file.Seek(index);
                file.WriteRecords(records);
            };
            touched.push_back(index);
            if (Seek(model, index) && (records.empty() || WriteFits(model, records.size()))) {
                write();
                Write(model, records, touched);
            } else {
                ExpectFailure(write);
            }
            break;
        }
        case ReadOne:
        case SeekAndRead:
        case ReadOn: {
            const std::int32_t index = operation == ReadOn ? model.position : Index(input.Byte(), count);
            const auto read = [&] {
                if (operation == ReadOne)
                    return file.ReadRecord(index);
                if (operation == SeekAndRead)
                    file.Seek(index);
                return file.Read();
            };
            if ((operation == ReadOn || Seek(model, index)) && ReadFits(model)) {
                CheckRecord(read(), model, model.position++);
                model.atEnd = false;
            } else {
                ExpectFailure(read);
            }
            break;
        }
        case Truncate: {
            const std::int32_t index = Index(input.Byte(), count);
            const auto truncate = [&] {
                file.Seek(index);
                file.Truncate();
            };
            if (Seek(model, index)) {
                truncate();
                model.TruncateTo(index);
                model.atEnd = true;
            } else {
                ExpectFailure(truncate);
            }
            break;
        }
        case ReadSeveral: {
            const std::int32_t first = Index(input.Byte(), count);
            std::vector<ReferenceRecord> records(input.Byte() % 5);
            const std::int64_t end = std::int64_t{first} + static_cast<std::int64_t>(records.size());
            const auto read = [&] { file.ReadRecords(first, records); };
            if (records.empty()) {
                read();
            } else if (first < 0 || end > count) {
                ExpectFailure(read);
            } else {
                read();
                for (std::size_t i = 0; i < records.size(); ++i)
                    CheckRecord(records[i], model, first + static_cast<std::int32_t>(i));
            }
            break;
        }
        case TailBytes: {
            // Another writer's bytes at the end, such as a record cut short by a full disk.
            const std::string_view bytes = input.Chunk();
            FUZZ_CHECK(pwrite(ScratchDescriptor(), bytes.data(), bytes.size(),
                              static_cast<off_t>(model.size)) == static_cast<ssize_t>(bytes.size()));
            touched.push_back(count);
            touched.push_back(count + 1);
            model.AddBytes(bytes);
            break;
        }
        case GrowNearFull: {
            // Another writer has filled the file up to a few records short of the limit; the records
            // in between are holes, which read as zero bytes.
            const std::uint8_t how = input.Byte();
            const std::uint64_t target = static_cast<std::uint64_t>(MaxRecords - how % 4) * R + how / 4;
            if (target > model.size) {
                FUZZ_CHECK(ftruncate(ScratchDescriptor(), static_cast<off_t>(target)) == 0);
                model.size = target;
            }
            break;
        }
        case OtherTruncate: {
            // Another writer has dropped records from the end, perhaps under the position.
            const std::int32_t keep = std::clamp(Index(input.Byte(), count), 0, count);
            FUZZ_CHECK(ftruncate(ScratchDescriptor(), static_cast<off_t>(keep * R)) == 0);
            model.TruncateTo(keep);
            break;
        }
        case Reopen:
            file.Close();
            FUZZ_CHECK(file.OpenExisting(ScratchFile()));
            model.position = 0;
            model.atEnd = false;
            for (const auto& [index, bytes] : model.slots)
                touched.push_back(index);
            break;
        case Operations:
            break;
        }
        CheckState(file, model);
        for (std::int32_t index : touched)
            CheckSlot(model, index);
    }
    for (const auto& [index, bytes] : model.slots)
        CheckSlot(model, index);
    file.Close();
    return 0;
}
