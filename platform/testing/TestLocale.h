#pragma once

#include <memory>
#include <string>

namespace platform::testing {

// The program's locale for the life of the object ("C", "de_DE"), as if the desktop had it; the
// one before comes back after.
class TestLocale {
public:
    explicit TestLocale(const std::string& name);
    ~TestLocale();
    TestLocale(const TestLocale&) = delete;
    TestLocale& operator=(const TestLocale&) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> saved;
};

} // namespace platform::testing
