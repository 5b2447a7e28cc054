#pragma once

#include <string>
#include <vector>

// The window-system application that window tests share, and the program's fatal errors turned
// into test failures.
namespace platform::testing {

void StartTestApplication(int& argc, char** argv);
void ProcessMessages();
// Fatal errors reported since the last call; while none are expected, each one fails the test.
void ExpectFatalErrors(bool expect);
std::vector<std::string> TakeFatalErrors();

} // namespace platform::testing
