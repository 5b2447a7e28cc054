#include "listsearch/RecordWalk.h"

RecordWalk::RecordWalk(ReferenceFile& file)
    : file(file), savedPosition(file.Position()), count(file.Count()) {
    if (count > 0)
        file.Seek(0);
}

RecordWalk::~RecordWalk() {
    try {
        if (file.IsOpen() && savedPosition <= file.Count())
            file.Seek(savedPosition);
    } catch (const FileError&) {
        // The walk's own failure, if any, is already on its way to the caller.
    }
}

bool RecordWalk::Next(ReferenceRecord& record) {
    if (index >= count)
        return false;
    record = file.Read();
    ++index;
    return true;
}
