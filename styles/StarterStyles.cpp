#include "styles/StarterStyles.h"

#include "store/ReferenceRecord.h"
#include "store/ReplacementFile.h"
#include "styles/StyleFile.h"

#include <sys/stat.h>

#include <span>

namespace {

struct Starter {
    std::string_view name;
    int first, middle, last;
    Connector connector;
    int journalForm, yearForm, pagesForm;
    std::string_view etAlText;
    std::string_view descriptor;
    std::string_view bookDescriptor;
    std::string_view inTextStyle;
};

// "I" is the issue element, so the word "In" is quoted; "@E...@" writes the editor part only for
// an edited book, "@C...@" and "@U...@" the city and the publisher only when there is one.
constexpr std::string_view BookChapter = "A. T. @E'In: 'E, ed. @\\J|. @CC: @@UU, @Y.";

// Each part of a citation is followed by a blank, and the in-text patterns put one before the year,
// so that the style a new user finds preselected reads "Smith JM, Jones AB. Title. J Y;V:P." and
// "(Smith and Jones, 1987)". The et-al texts begin with a blank, as "Ae, Y" puts them straight after
// the surname.
constexpr Starter Starters[] = {
    {"DEFAULT", 1, 1, 1, Connector::None, 2, 1, 2, " et al.", "A. T. J Y;V:P.", BookChapter, "Ae, Y"},
    {"Numbered journal", 1, 1, 1, Connector::None, 1, 1, 2, " et al.", "A. T. J Y;V(I):P.", BookChapter, ""},
    {"Author-year", 4, 4, 4, Connector::Ampersand, 2, 2, 2, " et al.", "A Y. T. \\J| V(I), P.",
     "A Y. T. @E'In 'E, ed. @\\J|. @CC: @@UU.@", "Ae, Y"},
    {"Book", 2, 2, 2, Connector::And, 2, 1, 2, " et al.", "A. T. J Y;V(I):P.",
     "A. \\T|. @E'In: 'E, ed. @J. @CC: @@UU, @Y.", "Ae, Y"},
};

StyleRecord Make(const Starter& starter) {
    StyleRecord style;
    StoreField(style.StyleName, starter.name);
    style.FirstAuthorForm.Set(static_cast<std::int16_t>(starter.first));
    style.MiddleAuthorForm.Set(static_cast<std::int16_t>(starter.middle));
    style.LastAuthorForm.Set(static_cast<std::int16_t>(starter.last));
    SetConnector(style, starter.connector);
    style.EtAlAfter.Set(ResourceEtAlCount);
    style.EtAlIfMoreThan.Set(ResourceEtAlCount);
    StoreField(style.EtAlText, starter.etAlText);
    style.JournalForm.Set(static_cast<std::int16_t>(starter.journalForm));
    style.YearForm.Set(static_cast<std::int16_t>(starter.yearForm));
    style.PagesForm.Set(static_cast<std::int16_t>(starter.pagesForm));
    StoreField(style.Descriptor, starter.descriptor);
    StoreField(style.BookDescriptor, starter.bookDescriptor);
    StoreField(style.InTextStyle, starter.inTextStyle);
    return style;
}

// A path that cannot even be looked at (a "folder" that is a file, one that may not be searched)
// holds no style file: making the scratch file there then fails and says why.
bool Exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

} // namespace

std::vector<StyleRecord> StarterStyles() {
    std::vector<StyleRecord> styles;
    for (const Starter& starter : Starters)
        styles.push_back(Make(starter));
    return styles;
}

SeedResult SeedStyleFile(const std::string& directory) {
    const std::string path = directory + "/" + std::string(StyleFileName);
    if (Exists(path))
        return SeedResult::LeftAlone;
    // Written aside and renamed, so that an interrupted seed never leaves a half file that later
    // runs would take for the user's own.
    ReplacementFile file(path);
    const std::vector<StyleRecord> styles = StarterStyles();
    file.Write(std::as_bytes(std::span(styles)));
    if (Exists(path))
        return SeedResult::LeftAlone;
    file.Commit();
    return SeedResult::Created;
}
