#pragma once

#include <optional>
#include <string>
#include <string_view>

// The paper a printer prints on when its setup names none: what the system says, in the order the
// desktop's other programs ask it.
namespace printing {

enum class PaperSize { Letter, A4, Legal, A5 };

struct PaperPoints {
    int width;
    int height;
};

// Portrait, in whole points (1/72 inch).
PaperPoints PointsOf(PaperSize size);
// "Letter", "A4", "Legal", "A5": the names the setup dialog shows and the profile keeps.
std::string_view PaperSizeName(PaperSize size);

// A paper named as the profile, libpaper ("a4"), a PPD ("Letter") or IPP ("iso_a4_210x297mm",
// "na_letter_8.5x11in") name it, in any case; in a comma-separated list (CUPS's "A4,Tray1") the
// first name known. Nothing for a size we do not print on.
std::optional<PaperSize> PaperSizeNamed(std::string_view name);

// The paper of a papersize file (or of PAPERSIZE's value): its first word that is not in a comment.
std::optional<PaperSize> PapersizeFilePaper(std::string_view text);

// The custom of a locale's territory ("en_US.UTF-8" is Letter, "de_DE@euro" A4). The territories
// are those whose locales print on Letter in the C library's locale data; everywhere else, and the
// C and POSIX locales, which that data gives A4, prints on A4.
PaperSize LocalePaper(std::string_view localeName);

// The media option of a print queue's options as `lpoptions -p QUEUE` lists them
// ("copies=1 media=iso_a4_210x297mm ..."); PageSize where media is missing; empty for neither.
std::string QueueMediaOption(std::string_view options);

// What decides a printer's paper, strongest first. Empty texts say nothing; a name that is not a
// known size is passed over.
struct PaperSources {
    std::string userSetting;   // the printer's setup, as the profile keeps it
    std::string queueDefault;  // the print queue's own default media; empty for a file printer
    std::string papersizeText; // PAPERSIZE's value, else the papersize file
    std::string localeName;    // the locale that rules paper (LC_ALL, LC_PAPER, LANG)
};
PaperSize ChoosePaperSize(const PaperSources& sources);

// The papersize and locale sources of this process, as libpaper finds them: PAPERSIZE, else the
// file PAPERCONF names, else /etc/papersize; the locale from LC_ALL, LC_PAPER or LANG, the first
// that is set.
PaperSources SystemPaperSources();

} // namespace printing
