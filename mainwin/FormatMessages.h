#pragma once

#include "platform/Desktop.h"

struct FormatResult;
struct StyleMessage;
namespace platform {
class Window;
}

// A message of the formatter and the export commands in a box of its own.
void ShowStyleMessage(platform::Window* owner, const StyleMessage& message, unsigned flags = platform::MB_OK);

// What a format run refused or could not do, each in its box: a citation refused (the item must be
// saved first, no style chosen), and a project it could not be added to. False when there is no
// citation to put on the clipboard.
bool ReportFormatProblems(platform::Window* owner, const FormatResult& result);
