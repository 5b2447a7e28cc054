#include "import/InterchangeText.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "store/AuxiliaryFiles.h"
#include "store/FileError.h"

namespace {

bool StoreValue(char header, std::string_view value, ReferenceRecord& record) {
    switch (header) {
    case 'a':
        StoreField(record.Authors, value);
        return true;
    case 't':
        StoreField(record.Title, value);
        return true;
    case 'j':
        StoreField(record.Source, value);
        return true;
    case 'y':
        StoreField(record.Year, value);
        return true;
    case 'v':
        StoreField(record.Volume, value);
        return true;
    case 'i':
        StoreField(record.Issue, value);
        return true;
    case 'p':
        StoreField(record.Pages, value);
        return true;
    default:
        return false;
    }
}

} // namespace

bool HasInterchangeMarker(std::string_view text) {
    return text.substr(0, 3).find('$') != std::string_view::npos;
}

InterchangeParse ParseInterchangeText(std::string_view text, ReferenceRecord& record) {
    text = text.substr(0, text.find('\0'));
    bool inValue = false;
    char header = 0; // a "." at the very start has no letter before it
    std::string value;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!inValue) {
            if (c == '.') {
                header = i > 0 ? text[i - 1] : 0;
                inValue = true;
            }
            continue;
        }
        if (c == '/') {
            if (!StoreValue(header, value, record)) {
                return InterchangeParse::UnrecognizedHeader;
            }
            value.clear();
            inValue = false;
        } else if (c != '\r' && c != '\n' && value.size() < InterchangeValueLimit) {
            value += c;
        }
    }
    return InterchangeParse::Complete;
}

StoredReference StoreReceivedReference(ReferenceStore& store) {
    if (!store.FileOpen) {
        const std::string path(DdeScratchFileName);
        struct stat info {};
        if (lstat(path.c_str(), &info) == 0) {
            if (!store.file.OpenExisting(path, FileAccess::AsAllowed)) {
                throw FileError(FileOperation::Open, path, 0, "it cannot be opened");
            }
        } else if (errno == ENOENT) {
            store.file.Create(path);
        } else {
            throw FileError(FileOperation::Open, path, errno);
        }
        store.FileOpen = true;
    }
    if (store.file.IsReadOnly()) {
        return {ReceivedReference::ReadOnly};
    }
    if (store.file.Count() >= MaxRecords) {
        return {ReceivedReference::FileFull};
    }
    std::int32_t index = 0;
    try {
        index = store.file.Append(store.CurrentRecord);
    } catch (const FileError& error) {
        // Another writer took the last place between the count above and the append's own check,
        // which it makes under the file's lock.
        if (error.Operation() == FileOperation::Write && error.ErrorCode() == EFBIG) {
            return {ReceivedReference::FileFull};
        }
        throw;
    }
    store.CurrentIndex = index;
    store.NewItemPending = false;
    return {ReceivedReference::Stored, index};
}
