// An import into the session's reference file: the file half over the store, the user's half
// through the ImportUser, and the session's state and announcements kept as the run goes.

#include <functional>

#include "import/ImportSource.h"
#include "import/StoreImportHost.h"
#include "session/Session.h"

class SessionImport final : public StoreImportHost {
public:
    SessionImport(Session& session, ImportUser& user)
        : StoreImportHost(session.store.file), session(session), user(user) {}

    bool FileOpen() const override { return session.store.FileOpen; }
    void ShowWaitCursor() override { user.ShowWaitCursor(); }
    void ShowMessage(std::string_view text, std::string_view caption) override {
        user.ShowMessage(text, caption);
    }
    bool Cancelled() const override { return user.Cancelled(); }
    void WriteReference(const ReferenceRecord& reference) override {
        StoreImportHost::WriteReference(reference);
        user.ReferenceWritten();
    }

    // The run, and then what it wrote announced (a cancelled or full run keeps what it wrote).
    ImportResult Run(const std::function<ImportResult(ImportHost&)>& run) {
        const std::int32_t before = session.store.FileOpen ? session.store.file.Count() : 0;
        ImportResult result = run(*this);
        if (result.written > 0) {
            session.Announce({SessionChange::Kind::RecordsAppended, before, result.written});
        }
        return result;
    }

protected:
    std::optional<std::string> AskTargetFile() override { return user.AskTargetFile(); }
    void CreateTarget(const std::string& path) override {
        StoreImportHost::CreateTarget(path);
        session.FileIsOpen();
    }
    void TargetCreated(const std::string& path) override { user.TargetCreated(path); }
    void ShowRecord(std::int32_t index) override {
        session.RequestRecord(index);
        user.ShowFirstRecord();
    }

private:
    Session& session;
    ImportUser& user;
};

ImportResult Session::ImportFile(const std::string& inputPath, ImportFormat format, ImportUser& user) {
    SessionImport host(*this, user);
    return host.Run([&](ImportHost& importHost) { return ::ImportFile(inputPath, format, importHost); });
}

ImportResult Session::Import(ImportSource& input, ImportFormat format, ImportUser& user) {
    SessionImport host(*this, user);
    return host.Run([&](ImportHost& importHost) { return ImportFrom(input, format, importHost); });
}
