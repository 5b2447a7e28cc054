#pragma once

#include <string_view>

// The texts of the citation-style commands' message boxes, exactly as the user sees them. The core
// returns which one applies; the windows show it.
struct StyleMessage {
    std::string_view text;
    std::string_view caption;
};

// Loading the style list, before an empty style file is created (OK button).
inline constexpr StyleMessage StyleFileNotFoundMessage{"StyleFile Not Found, creating one", "Wait a sec"};

// Formatting (command 801 and every caller of it): a stop icon for the first, an OK button for both.
inline constexpr StyleMessage ItemMustBeSavedMessage{"Item must be saved first", "Sorry..."};
inline constexpr StyleMessage ChooseStyleMessage{"Please choose a style first!", "EXPORT"};
inline constexpr std::string_view ExportingStatusText = "EXPORTING...";

// Export file (commands 805, 806). The question has a question icon and Yes, No and Cancel.
inline constexpr StyleMessage NoExportFileMessage{"No Export File Open!", "Sorry..."};
inline constexpr StyleMessage CloseExportFileQuestion{"Close Export File ?", ""};

// In-text citations (command 802); "Please choose a style first!" / "EXPORT" as above.
inline constexpr StyleMessage InTextNotSupportedMessage{"This Journal does not support this style",
                                                        "Sorry..."};
inline constexpr StyleMessage FileMustBeOpenMessage{"File must be open", "Sorry..."};
inline constexpr StyleMessage InTextStyleErrorMessage{"Error in In Text Style", "???"};

// Style Editor (command 402).
inline constexpr StyleMessage MustChooseStyleMessage{"Must Choose a Style First!", "Sorry..."};
// Saving a new style into a file that already holds 999 styles: the style is not written and the
// dialog stays open, so that the user can cancel or save over the chosen style instead.
inline constexpr StyleMessage StyleFileFullMessage{"The style file is full: it holds 999 styles", "Sorry..."};
