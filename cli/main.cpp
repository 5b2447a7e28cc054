// folian-cli: the reference files, styles and importers of the window program, from a shell.

#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/ExportFormats.h"
#include "cli/RecordChoice.h"
#include "store/FileError.h"
#include "styles/StyleFile.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace {

// Program.data() goes to printf's %s below, which reads up to a terminating zero. A view of a
// whole string literal has one; a view of part of a string would not.
constexpr std::string_view Program = "folian-cli";

// The import formats by the names folian-cli takes them by.
std::map<std::string, ImportFormat> ImportFormatNames() {
    std::map<std::string, ImportFormat> names;
    for (const ImportFormatRow& row : ImportFormats()) {
        // OneOf looks words up in lower case, so a cliName with a capital in it would never be
        // found. If two rows shared a name, emplace would keep the first.
        names.emplace(row.cliName, row.format);
    }
    return names;
}

// "a, b or c", as the help lists the formats.
std::string ImportFormatsHelp() {
    std::string help;
    const auto rows = ImportFormats();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The test for the first row comes before the one for the last, so that a single row does
        // not get " or " in front of it.
        help += i == 0 ? "" : i + 1 == rows.size() ? " or " : ", ";
        help += rows[i].cliHelp;
    }
    return help;
}

// The Style Editor's radio-button labels, in the order of their stored values 1-6.
constexpr std::array<std::string_view, 6> NameFormLabels{"Smith JM",    "Smith J.M.", "Smith, JM",
                                                         "Smith, J.M.", "JM Smith",   "J.M. Smith"};

// A name form given as its number or as the label the Style Editor shows.
std::string ParseNameForm(std::string& text) {
    for (std::size_t i = 0; i < NameFormLabels.size(); ++i)
        if (text == NameFormLabels[i] || text == std::to_string(i + 1)) {
            // Either spelling ends as the digit, so "Smith, JM" becomes "3" and the option is
            // always given a number. Labels must match exactly, letter case and spaces included.
            text = std::to_string(i + 1);
            return {};
        }
    return "a name form is 1-6 or one of \"Smith JM\", \"Smith J.M.\", \"Smith, JM\", \"Smith, J.M.\", "
           "\"JM Smith\", \"J.M. Smith\"; not \"" +
           text + "\"";
}

// A word from a fixed list, in any case; the help and the error name the words rather than the
// values they stand for.
template <typename T> CLI::Option* OneOf(CLI::Option* option, const std::map<std::string, T>& words) {
    // A std::map is walked in key order, so the words are shown alphabetically and not as the
    // caller wrote them: the connector's come out as amp|and|none.
    std::string shown;
    for (const auto& entry : words) {
        shown += (shown.empty() ? "" : "|") + entry.first;
    }
    option->type_name(shown);
    // The lambda copies the words and their list. It runs during app.parse, when the temporary
    // maps that callers pass to OneOf are long gone, so capturing by reference would leave it
    // reading destroyed objects.
    return option->transform(CLI::Validator(
        [words, shown](std::string& input) -> std::string {
            // The folding is done on a copy, so that the error can quote the word as it was typed.
            std::string folded = input;
            for (char& c : folded) {
                // The cast to unsigned char matters: a byte above 127 can be negative as a plain
                // char, and std::tolower is undefined for negative values other than EOF.
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            const auto found = words.find(folded);
            if (found == words.end()) {
                return "\"" + input + "\" is not one of " + shown;
            }
            // CLI11 converts the option's value after this, so the word is replaced by its number:
            // "full" for --journal becomes "2". An enum is read from its number in the same way.
            input = std::to_string(static_cast<long long>(found->second));
            return std::string();
        },
        std::string()));
}

// Used by both style-add and style-set, so that an option means the same in each. CLI11 keeps
// references to the fields and to styleFile and writes them during the parse, so both must outlive
// it.
void AddStyleOptions(CLI::App& command, StyleOptions& options, std::string& styleFile) {
    command.add_option("--styles", styleFile, "The style file")->capture_default_str();
    const CLI::Validator nameForm(ParseNameForm, "FORM");
    command.add_option("--first", options.firstForm, "Name form of the first author: 1-6 or its label")
        ->transform(nameForm);
    command.add_option("--middle", options.middleForm, "Name form of the middle authors")
        ->transform(nameForm);
    command.add_option("--last", options.lastForm, "Name form of the last author")->transform(nameForm);
    OneOf(command.add_option("--connector", options.connector,
                             "Before the last author: none, and (\" and \"), amp (\" & \")"),
          std::map<std::string, Connector>{
              {"none", Connector::None}, {"and", Connector::And}, {"amp", Connector::Ampersand}});
    // The limits are those of a signed 16-bit integer; a number outside them is refused during the
    // parse.
    const CLI::Range count(-32768, 32767);
    command.add_option("--etal-after", options.etAlAfter, "ET AL after author N")->check(count);
    command.add_option("--etal-if-more-than", options.etAlIfMoreThan, "... if more than N authors")
        ->check(count);
    command.add_option("--etal-text", options.etAlText, "The et-al wording (10 characters)");
    OneOf(command.add_option("--journal", options.journalForm, "Journal name: abbreviated or full"),
          std::map<std::string, int>{{"abbreviated", 1}, {"full", 2}});
    // The "!" marks the negative form: --no-periods sets the same field to false, and with neither
    // flag the field keeps its initial state.
    command.add_flag("--periods,!--no-periods", options.periods, "Periods in the journal name");
    OneOf(command.add_option("--year", options.yearForm, "Year: plain (1990) or parens ((1990))"),
          std::map<std::string, int>{{"plain", 1}, {"parens", 2}});
    OneOf(command.add_option("--pages", options.pagesForm,
                             "Pages: first (first page only) or full (full range)"),
          std::map<std::string, int>{{"first", 1}, {"full", 2}});
    command.add_option("--descriptor", options.descriptor,
                       "Style descriptor for journal articles (60 characters)");
    command.add_option("--book-descriptor", options.bookDescriptor,
                       "Style descriptor for books (60 characters)");
    command.add_option("--intext", options.inTextStyle, "In-text pattern, such as \"Ae,Y\" (8 characters)");
}

// CLI11 reports what it missed before what it could not place, so that an unknown option or
// subcommand was reported as "A subcommand is required" or "FILE is required": name it instead.
std::string UnplacedArgumentError(CLI::App& app) {
    // The argument true gathers leftovers from the subcommands too; without it, a stray word after
    // "list a.bib" could be missed.
    const std::vector<std::string> left = app.remaining(true);
    if (left.empty())
        return {};
    const std::string& word = left.front();
    // A lone "-" is treated as an argument and not as an option, since it is how a standard stream
    // is named.
    if (word.size() > 1 && word.starts_with('-'))
        return "unknown option \"" + word + "\"";
    // No subcommand was recognised, so the leftover word stands where one was expected: "lst
    // a.bib" reports "lst".
    if (app.get_subcommands().empty()) {
        // Called without a filter, get_subcommands gives only those found on the command line.
        // With a filter it goes through all that are defined, hence the lambda that accepts each
        // one.
        std::string names;
        for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; }))
            names += (names.empty() ? "" : ", ") + command->get_name();
        return "unknown subcommand \"" + word + "\"; the subcommands are " + names;
    }
    return "unexpected argument \"" + word + "\"";
}

// The message is printed by length because a string_view need not end in a zero. The result is the
// exit status of a command that failed, so that main can return it directly.
int Report(std::string_view message) {
    std::fprintf(stderr, "%s: %.*s\n", Program.data(), static_cast<int>(message.size()), message.data());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Folianex reference files from the command line. Texts are read and written as UTF-8.",
                 std::string(Program)};
    // Exactly one subcommand is accepted. The variables shared between subcommands below, and the
    // chain of parsed() tests at the end, rely on that.
    app.require_subcommand(1);
    app.set_help_all_flag("--help-all", "Help for every subcommand");
    app.set_version_flag("--version", std::string(Program) + " " + FOLIAN_VERSION,
                         "Print the version and exit");

    // One variable serves each kind of argument in several subcommands, since only one of them
    // runs: out, for example, is the target of export, project-export and print. CLI11 holds
    // references to these variables, so they must stay alive until the parse is done.
    std::string bib, input, target, query, out, styleName;
    // A record number (from 1) or a key.
    std::string record;
    // Used as a transform and not as a check, because CheckRecordName rewrites its text: the
    // lower-cased key is what must reach record.
    const CLI::Validator recordName(CheckRecordName, "N|KEY");
    bool json = false;

    // The App belongs to app; the pointer is kept so that parsed() can be asked after the parse.
    // The same goes for the other subcommands.
    CLI::App* list =
        app.add_subcommand("list", "One line per record, in file order: its number, a tab, its list line");
    list->add_option("FILE", bib, "Reference file (.bib)")->required();
    list->add_flag("--json", json,
                   "A JSON array of the records: \"number\" (from 1), \"key\" and every field");

    CLI::App* show = app.add_subcommand("show", "Every field of record N (from 1) or of the record with KEY");
    // CLI11 fills positional arguments in the order they are added, so FILE has to be added before
    // N.
    show->add_option("FILE", bib, "Reference file (.bib)")->required();
    show->add_option("N", record, "Record number, from 1, or key (the first record that has it)")
        ->required()
        ->transform(recordName);
    show->add_flag("--json", json, "One JSON object: \"key\" and every field by its name");

    CLI::App* dups =
        app.add_subcommand("dups", "Groups of records that are the same reference entered twice");
    dups->add_option("FILE", bib, "Reference file (.bib)")->required();
    dups->add_flag("--json", json, "A JSON array of groups, each an array of records with their number");

    ImportFormat format = ImportFormat::Nlm;
    CLI::App* import = app.add_subcommand("import", "Import a literature-search file, appending to TARGET");
    OneOf(import->add_option("FORMAT", format, ImportFormatsHelp()), ImportFormatNames())->required();
    import->add_option("INPUT", input, "The file to import; - reads standard input")->required();
    import->add_option("TARGET", target, "Reference file to append to; created if missing")->required();

    // Shared by cite and intext. The style starts out unset, which is how ChooseStyle knows to
    // take the preselected style instead of looking for a name.
    CiteOptions cite{std::nullopt, std::string(StyleFileName)};
    bool rtf = false;
    bool citeAll = false;
    CLI::App* citeCommand =
        app.add_subcommand("cite", "Record N, or every record, formatted in a journal style");
    citeCommand->add_option("FILE", bib, "Reference file (.bib)")->required();
    // Not marked as required, unlike in show and intext, because --all takes its place.
    CLI::Option* citeNumber =
        citeCommand->add_option("N", record, "Record number, from 1, or key")->transform(recordName);
    CLI::Option* citeAllFlag =
        citeCommand->add_flag("--all", citeAll, "Every record, one citation a line, in file order");
    citeNumber->excludes(citeAllFlag);
    // Either N or --all will do, so neither can be required by itself, and excludes only rules out
    // giving both. The callback runs within app.parse, so what it throws reaches the ParseError
    // handler below like any other mistake in the arguments.
    citeCommand->callback([&] {
        if (!citeAll && citeNumber->count() == 0)
            throw CLI::ValidationError("cite needs N or --all");
    });
    citeCommand->add_option("--style", cite.style, "Style name (default: the first beginning with DEFAULT)");
    citeCommand->add_option("--styles", cite.styleFile, "The style file")->capture_default_str();
    citeCommand->add_flag("--rtf", rtf, "The RTF document, as it goes to the clipboard");

    bool paren = false, yearForm = false;
    CLI::App* intext = app.add_subcommand("intext", "The in-text citation of record N (or KEY)");
    intext->add_option("FILE", bib, "Reference file (.bib)")->required();
    intext->add_option("N", record, "Record number, from 1, or key")->required()->transform(recordName);
    CLI::Option* parenFlag = intext->add_flag("--paren", paren, "...(Smith, 1987)");
    CLI::Option* yearFlag = intext->add_flag("--year", yearForm, "...Smith (1987)");
    // This rules out both flags and the callback below rules out neither, so exactly one is true
    // when the command runs. That is why the dispatch can test paren alone.
    parenFlag->excludes(yearFlag);
    intext->add_option("--style", cite.style, "Style name (default: the first beginning with DEFAULT)");
    intext->add_option("--styles", cite.styleFile, "The style file")->capture_default_str();
    intext->callback([&] {
        if (!paren && !yearForm)
            throw CLI::ValidationError("intext needs --paren or --year");
    });

    CLI::App* formatCommand = app.add_subcommand(
        "format", "Many references formatted in one style: a JSON request in, JSON out (see README)");
    // Set before the option is added: capture_default_str copies the value held at that moment
    // into the help, and the same value stands when REQUEST is left out.
    std::string request(StandardStream);
    formatCommand->add_option("REQUEST", request, "The request; - (the default) reads standard input")
        ->capture_default_str();

    FindSettings find;
    CLI::App* findCommand =
        app.add_subcommand("find", "Records matching a query (& and, | or, ! not, parentheses)");
    findCommand->add_option("FILE", bib, "Reference file (.bib)")->required();
    findCommand->add_option("QUERY", query, "The query")->required();
    findCommand->add_flag("--case", find.CaseSensitive, "Letter case matters");
    findCommand->add_flag("--abstract", find.SearchAbstract, "Search the abstracts too");
    findCommand->add_flag("--json", json, "A JSON array of the matching records, as list --json gives them");

    // Shared by styles, style-add and style-set. It needs its default before any of them adds its
    // option, because capture_default_str reads it at once.
    std::string styleFile(StyleFileName);
    CLI::App* styles = app.add_subcommand("styles", "The styles of a style file: number, a tab, name");
    styles->add_option("FILE", styleFile, "The style file")->capture_default_str();
    styles->add_flag("--json", json, "Every field of every style as JSON");

    StyleOptions addOptions;
    CLI::App* styleAdd =
        app.add_subcommand("style-add", "Add a style at the end of the style file (created if missing)");
    styleAdd->add_option("NAME", addOptions.name, "Style name (40 characters)")->required();
    AddStyleOptions(*styleAdd, addOptions, styleFile);

    // Kept apart from addOptions because name differs in meaning: for style-add it is the new
    // style's NAME, while here it is filled by --rename and the style to change goes to styleName.
    StyleOptions setOptions;
    CLI::App* styleSet = app.add_subcommand("style-set", "Change fields of the named style");
    styleSet->add_option("NAME", styleName, "The style to change")->required();
    styleSet->add_option("--rename", setOptions.name, "New style name (40 characters)");
    AddStyleOptions(*styleSet, setOptions, styleFile);

    const std::span<const ExportFormatRow> exportFormats = ExportFormats();
    std::string exportNames, exportFlags;
    for (std::size_t i = 0; i < exportFormats.size(); ++i) {
        // The separator goes before the item, as in ImportFormatsHelp: three flags a, b and c give
        // "--a, --b or --c".
        const std::string_view between = i == 0 ? "" : i + 1 == exportFormats.size() ? " or " : ", ";
        exportNames += std::string(between) + std::string(exportFormats[i].name);
        exportFlags += std::string(between) + "--" + std::string(exportFormats[i].flag);
    }
    CLI::App* exportCommand = app.add_subcommand("export", "Every record as " + exportNames + ", in UTF-8");
    exportCommand->add_option("FILE", bib, "Reference file (.bib)")->required();
    // One flag's value each: a bool flag takes --ris=false as well, as it always did.
    const std::unique_ptr<bool[]> exportChosen = std::make_unique<bool[]>(exportFormats.size());
    std::vector<CLI::Option*> exportOptions;
    for (std::size_t i = 0; i < exportFormats.size(); ++i) {
        // add_flag is given a reference to one bool, which is why the array holds plain bools; a
        // std::vector<bool> has no bool elements to refer to.
        exportOptions.push_back(exportCommand->add_flag("--" + std::string(exportFormats[i].flag),
                                                        exportChosen[i], std::string(exportFormats[i].name)));
        // Pairs each new flag with the ones before it, so three flags give (0,1), (0,2) and (1,2).
        // CLI11 records an exclusion on both options, so one call for a pair is enough.
        for (std::size_t earlier = 0; earlier < i; ++earlier) {
            exportOptions[earlier]->excludes(exportOptions[i]);
        }
    }
    exportCommand->add_option(
        "-o,--output", out,
        "Write to this file (replaced whole) instead of standard output; - is standard output");
    // Looks at the flags' values and not at whether they were given, so that a format switched off
    // with "=false" does not pass for a choice.
    exportCommand->callback([&] {
        if (std::none_of(exportChosen.get(), exportChosen.get() + exportFormats.size(),
                         [](bool chosen) { return chosen; }))
            throw CLI::ValidationError("export needs " + exportFlags);
    });

    bool numbered = false, utf8 = false;
    // Has its own default style file and unset style, as cite does above.
    CiteOptions projectCite{std::nullopt, std::string(StyleFileName)};
    CLI::App* projectExport = app.add_subcommand(
        "project-export", "A project's references as Export Project writes them: one citation a line, CR LF");
    projectExport->add_option("PROJECT", input, "Project file (.pro)")->required();
    projectExport
        ->add_option("OUT", out,
                     "The list to write (created or replaced; the name as given); - is standard output")
        ->required();
    projectExport->add_flag("--numbered", numbered, "Number the references: \"1. \", \"2. \", ...");
    projectExport->add_option("--style", projectCite.style,
                              "Style name (default: the first beginning with DEFAULT)");
    projectExport->add_option("--styles", projectCite.styleFile, "The style file")->capture_default_str();
    projectExport->add_flag(
        "--utf8", utf8,
        "Write UTF-8 instead of the records' Windows-1252, as the window's Encoding choice can");

    bool abstracts = false;
    CLI::App* print =
        app.add_subcommand("print", "Every reference, as the print commands lay it out, to a PDF file");
    print->add_option("FILE", bib, "Reference file (.bib)")->required();
    print->add_option("--pdf", out, "The PDF file to write (created or replaced); - is standard output")
        ->required();
    print->add_flag("--abstracts", abstracts, "Include the abstracts");

    // The order of the handlers matters. The version and help requests are themselves kinds of
    // ParseError, so they must be caught first; otherwise asking for help would be reported as a
    // mistake with status 2. For them app.exit prints the text and gives the status of success.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForAllHelp& help) {
        return app.exit(help);
    } catch (const CLI::ParseError& error) {
        // The app still holds the words it could not place after the throw. If there are any, the
        // first is named; if not, CLI11's own message is used.
        const std::string unplaced = UnplacedArgumentError(app);
        std::fprintf(stderr, "%s: %s (see %s --help)\n", Program.data(),
                     unplaced.empty() ? error.what() : unplaced.c_str(), Program.data());
        // Status 2 means the command line was not accepted; a command that was started and failed
        // gives 1, through Report.
        return 2;
    }

    // No command runs before the whole command line has been accepted, since the callbacks above
    // only check arguments. A mistake in the arguments therefore leaves the user's files
    // untouched.
    try {
        if (list->parsed())
            RunList(bib, json);
        else if (show->parsed())
            RunShow(bib, record, json);
        else if (import->parsed())
            RunImport(format, input, target);
        else if (dups->parsed())
            RunDuplicates(bib, json);
        else if (citeCommand->parsed() && citeAll)
            RunCiteAll(bib, cite, rtf);
        else if (citeCommand->parsed())
            RunCite(bib, record, cite, rtf);
        else if (intext->parsed())
            RunInText(bib, record, cite, paren ? InTextMode::Parenthesised : InTextMode::YearInParentheses);
        else if (formatCommand->parsed())
            RunFormat(request);
        else if (findCommand->parsed())
            RunFind(bib, query, find, json);
        else if (styles->parsed())
            RunStyles(styleFile, json);
        else if (styleAdd->parsed())
            RunStyleAdd(styleFile, addOptions);
        else if (styleSet->parsed())
            RunStyleSet(styleFile, styleName, setOptions);
        else if (exportCommand->parsed()) {
            // The exclusions and the export callback leave exactly one flag set, so this loop runs
            // a single export and out is written once.
            for (std::size_t i = 0; i < exportFormats.size(); ++i)
                if (exportChosen[i])
                    RunExport(bib, exportFormats[i], out);
        } else if (projectExport->parsed())
            RunProjectExport(input, out, numbered, projectCite, utf8);
        else if (print->parsed())
            RunPrint(bib, out, abstracts);
        // Standard output is buffered, so a full disk may show only when the rest is flushed;
        // without this test the command would report success for output that was lost. The ferror
        // test catches a write that failed earlier, which a later flush need not report again.
        if (std::fflush(stdout) != 0 || std::ferror(stdout))
            return Report(std::string("standard output: ") + std::strerror(errno));
    } catch (const std::exception& error) {
        return Report(error.what());
    }
    return 0;
}
