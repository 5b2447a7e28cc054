/*
 * Runs the main window's SOURCE dialog against a scripted user and checks what opens in it, what
 * OK stores and what Cancel leaves alone. A test writes a bibliography into a scratch directory,
 * opens it through the session, queues a handler for the dialog and then clicks button 163. The
 * click runs the dialog to its end, so handlers and message box answers have to be queued before
 * it. Afterwards the checks read the store's CurrentRecord, the main window's controls and, where
 * saving matters, the file itself.
 */
#include "MainWindowTestSupport.h"

#include <functional>
#include <map>
#include <string>

#include "platform/Control.h"
#include "platform/testing/Keyboard.h"
#include "platform/testing/StandIn.h"
#include "platform/testing/TestApplication.h"
#include "store/SourceLine.h"
#include "support/BibFixture.h"

using namespace platform;

namespace {

// Journal holds the same text as Source, and Keywords starts with the "MH:" mark. The dialog
// strips that mark for display and puts it back on OK, so tests compare "heart;lung" in the dialog
// with "MH:heart;lung" in the record.
const BibRecord JournalArticle = {
    {"Authors", "Smith J"}, {"Title", "Heart"},        {"Source", "J Clin Res"},
    {"Year", "1990"},       {"Journal", "J Clin Res"}, {"Volume", "12"},
    {"Issue", "3"},         {"Pages", "345-350"},      {"Keywords", "MH:heart;lung"}};

// Adds three things to the main window fixture: a directory for the file under test, a way to open
// a record without the file dialog, and a scripted run of the SOURCE dialog. The saves counter
// moves only in tests that call WatchSaves.
class SourceDialogTest : public MainWindowTest {
protected:
    ScratchDirectory scratch;
    int saves = 0;

    // Shows record `index` of a file as if it had been opened and stepped to.
    MainWindow& StartWithStoredRecord(const std::vector<BibRecord>& records, int index = 0) {
        // The file has to exist before the session opens it. Opening and showing are separate
        // steps: RequestRecord picks the zero-based index, and ShowRequestedRecord then makes it
        // the current record, so index 1 shows the second one.
        WriteBib(scratch.File("refs.bib"), records);
        MainWindow& window = Start();
        Session& session = window.GetSession();
        EXPECT_TRUE(session.Open(scratch.File("refs.bib")).Done());
        session.RequestRecord(index);
        EXPECT_TRUE(session.ShowRequestedRecord());
        return window;
    }

    // Stands in for Save Item so that the dialog's request can be seen: appends the shown item.
    void WatchSaves(MainWindow& window) {
        platform::testing::StandInForControl(window, 155, [this, &window](int) {
            ++saves;
            Session& session = window.GetSession();
            // Starting a new item first makes SaveItem append: a file of two records has three
            // afterwards. The shown record itself is not overwritten.
            session.StartNewItem();
            session.SaveItem(session.Store().CurrentRecord);
        });
    }

    // Returns after the dialog has closed, which lets callers check results on the next line.
    void PressSource() { Main().ItemAs<Button>(163).Click(); }

    // Runs the dialog: `edit` fills its controls before `button` is pressed; `shown` gets the
    // controls' texts as the dialog opened.
    void RunDialog(std::function<void(Dialog&)> edit, int button = IDOK,
                   std::map<int, std::string>* shown = nullptr, bool* bookShown = nullptr) {
        // Capturing by value copies the pointers, not what they point at, so shown and bookShown
        // must stay valid until PressSource below returns. The order inside is fixed too: texts
        // and check box are read before edit changes them, and the button comes last because it
        // ends the dialog.
        user.HandleDialog("SOURCE", [=](Dialog& dialog) {
            if (shown) {
                // The limit of 1000 leaves room for the longest text used here, the 300 characters
                // typed by the cutting test.
                for (int id : {107, 106, 108, 109, 110, 112, 113, 116, 118}) {
                    (*shown)[id] = dialog.ItemText(id, 1000);
                }
            }
            // Control 117 is a check box, so its state is read apart from the texts above.
            if (bookShown) {
                *bookShown = dialog.ItemAs<Button>(117).IsChecked();
            }
            if (edit) {
                edit(dialog);
            }
            dialog.PressButton(button);
        });
        PressSource();
    }
};

TEST_F(SourceDialogTest, ShowsTheStoredRecordAndOkKeepsItWhole) {
    // Journal is the first 40 characters of Source, which is what OK derives from an 80-character
    // Source. Any other Journal text would make the untouched dialog change the record.
    BibRecord book = {{"Source", std::string(80, 'S')},
                      {"Year", "1990"},
                      {"Journal", std::string(40, 'S')},
                      {"Pages", "1234567890"},
                      {"Editor", std::string(80, 'E')},
                      {"Publisher", std::string(60, 'P')},
                      {"City", "London"},
                      {"Keywords", "MH:genes"}};
    MainWindow& window = StartWithStoredRecord({JournalArticle, book}, 1);
    // A copy, not a reference; otherwise the comparison after OK would compare the record with
    // itself.
    const ReferenceRecord before = window.Store().CurrentRecord;

    std::map<int, std::string> shown;
    bool bookShown = false;
    RunDialog(nullptr, IDOK, &shown, &bookShown);

    EXPECT_EQ(shown[107], std::string(80, 'S')) << "the whole Source, not its first 60 characters";
    EXPECT_EQ(shown[106], "1990");
    EXPECT_EQ(shown[110], "1234567890");
    EXPECT_EQ(shown[112], std::string(80, 'E'));
    EXPECT_EQ(shown[113], std::string(60, 'P'));
    EXPECT_EQ(shown[116], "London");
    // The record holds "MH:genes". The mark is hidden here and added again on OK, which the
    // comparison with the earlier copy confirms.
    EXPECT_EQ(shown[118], "genes");
    EXPECT_TRUE(bookShown);
    // Fields as long as they can be come back unchanged from an untouched dialog.
    EXPECT_TRUE(window.Store().CurrentRecord == before);
    EXPECT_TRUE(user.MessageBoxes().empty()) << "a stored record is not offered for saving";
    EXPECT_EQ(ReadBib(scratch.File("refs.bib"))[1], book) << "OK changes only CurrentRecord";
    // The book form of the line: 80 + 6 + 80 + 6 + 60 + 23 = 255 characters, read with a limit of
    // 1000 so that the whole of it is compared.
    EXPECT_EQ(window.ItemText(113, 1000), std::string(80, 'E') + ", ed. " + std::string(80, 'S') + ".1990." +
                                              std::string(60, 'P') + ",London. pp. 1234567890");
}

TEST_F(SourceDialogTest, AJournalArticleShowsItsFieldsAndTheDialogsSourceLine) {
    MainWindow& window = StartWithStoredRecord({JournalArticle});
    std::map<int, std::string> shown;
    // Starts as true so that the later check for false fails if the handler never ran.
    bool bookShown = true;
    RunDialog(nullptr, IDOK, &shown, &bookShown);
    EXPECT_EQ(shown[107], "J Clin Res");
    EXPECT_EQ(shown[108], "12");
    EXPECT_EQ(shown[109], "3");
    EXPECT_EQ(shown[112], "");
    EXPECT_EQ(shown[118], "heart;lung");
    EXPECT_FALSE(bookShown);
    // The journal form: source, year, volume, then the issue in brackets and the pages, with no
    // editor or publisher.
    EXPECT_EQ(window.ItemText(113), "J Clin Res 1990 12:(3)345-350");
}

TEST_F(SourceDialogTest, OkStoresWhatWasTypedCutToEachField) {
    // One row of the table: a stored record, the texts typed over it by control id, and the fields
    // to verify. Fields missing from expected are not checked, so a row states just what it is
    // about.
    struct Case {
        const char* what;
        BibRecord record;
        std::map<int, std::string> typed;
        bool book;
        BibRecord expected; // fields that must hold these texts afterwards
        const char* line;   // control 113 of the main window, or nullptr
    };
    // Longer than every limit in the last row. Source keeps 255 of the 300 characters, the others
    // fewer, down to 4 for Year.
    const std::string longText(300, 'x');
    // Source and Journal are both fed by control 107, so 300 characters typed there give 255 in
    // one and 40 in the other. Keywords are the exception to plain overwriting: an emptied control
    // 118 leaves the old text, while typed text replaces it behind a new "MH:". In the long row
    // that makes 3 + 196 = 199 characters. The book row's line begins with the single space stored
    // as its editor.
    const Case cases[] = {
        {"a five-digit year keeps four",
         JournalArticle,
         {{106, "19901"}},
         false,
         {{"Year", "1990"}},
         nullptr},
        {"book without editor stores one space",
         JournalArticle,
         {{107, "Genes"},
          {106, "1990"},
          {113, "Wiley"},
          {116, "London"},
          {110, "1-20"},
          {108, ""},
          {109, ""}},
         true,
         {{"Source", "Genes"},
          {"Journal", "Genes"},
          {"Editor", " "},
          {"Publisher", "Wiley"},
          {"City", "London"}},
         " Genes1990.Wiley,London. pp. 1-20"},
        {"cleared keywords keep the old ones",
         JournalArticle,
         {{118, ""}},
         false,
         {{"Keywords", "MH:heart;lung"}},
         nullptr},
        {"typed keywords replace them",
         JournalArticle,
         {{118, "kidney"}},
         false,
         {{"Keywords", "MH:kidney"}},
         nullptr},
        {"keywords without the mark are not shown and kept",
         {{"Source", "J"}, {"Keywords", "heart"}},
         {},
         false,
         {{"Keywords", "heart"}},
         nullptr},
        {"keywords without the mark are replaced by typed ones",
         {{"Source", "J"}, {"Keywords", "heart"}},
         {{118, "lung"}},
         false,
         {{"Keywords", "MH:lung"}},
         nullptr},
        {"long texts are cut to what is read and what the field holds",
         JournalArticle,
         {{107, longText},
          {106, longText},
          {110, longText},
          {112, longText},
          {113, longText},
          {116, longText},
          {118, longText}},
         false,
         {{"Source", std::string(255, 'x')},
          {"Year", "xxxx"},
          {"Journal", std::string(40, 'x')},
          {"Pages", std::string(10, 'x')},
          {"Editor", std::string(80, 'x')},
          {"Publisher", std::string(60, 'x')},
          {"City", std::string(40, 'x')},
          {"Keywords", "MH:" + std::string(196, 'x')}},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared inside the loop so that each case has its own file. It is destroyed at the end
        // of the pass, after the application that opened the file has been reset.
        ScratchDirectory directory;
        WriteBib(directory.File("one.bib"), {c.record});
        MainWindow& window = Start();
        const ReferenceStore& store = window.Store();
        ASSERT_TRUE(window.GetSession().Open(directory.File("one.bib")).Done());
        // No record is requested here; opening the file leaves one ready to be shown.
        ASSERT_TRUE(window.GetSession().ShowRequestedRecord());

        std::map<int, std::string> shown;
        // The map yields its ids in ascending order, so year 106 is typed before source 107
        // whatever order a row lists them in. The book box is ticked after the texts.
        RunDialog(
            [&](Dialog& dialog) {
                for (const auto& [id, text] : c.typed) {
                    dialog.SetItemText(id, text);
                }
                if (c.book) {
                    dialog.ItemAs<Button>(117).SetChecked(true);
                }
            },
            IDOK, &shown);
        // The expected text below is fixed, so a new row whose keywords carry the mark must store
        // "MH:heart;lung" or this check fails.
        const bool marked = FieldText(MakeRecord(c.record).Keywords).starts_with("MH:");
        EXPECT_EQ(shown[118], marked ? "heart;lung" : "") << "keywords shown only after their mark";
        for (const BibField& field : c.expected) {
            // Looks the field up by name. A misspelt name in the table gives null and stops the
            // test here instead of being dereferenced.
            const ReferenceField* found = FindField(field.name);
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(FieldText(store.CurrentRecord, *found), field.text) << field.name;
        }
        if (c.line) {
            EXPECT_EQ(window.ItemText(113, 1000), c.line);
        }
        if (c.book) {
            EXPECT_TRUE(IsBook(store.CurrentRecord));
        }
        // Ends this application so that the next pass can start a fresh one. The window and store
        // references above are dead from here on.
        application.reset();
    }
}

TEST_F(SourceDialogTest, CancelChangesNothing) {
    MainWindow& window = StartWithStoredRecord({JournalArticle});
    // Record and displayed line are both copied beforehand, since Cancel must leave the stored
    // data and the main window alike untouched.
    const ReferenceRecord before = window.Store().CurrentRecord;
    const std::string line = window.ItemText(113);
    RunDialog(
        [](Dialog& dialog) {
            dialog.SetItemText(107, "Other");
            dialog.SetItemText(118, "other");
            dialog.ItemAs<Button>(117).SetChecked(true);
        },
        IDCANCEL);
    EXPECT_EQ(window.Store().CurrentRecord, before);
    EXPECT_EQ(window.ItemText(113), line);
}

TEST_F(SourceDialogTest, ANewItemOpensEmptyAndOkOffersToSaveIt) {
    MainWindow& window = StartWithStoredRecord({JournalArticle, JournalArticle});
    WatchSaves(window);
    const ReferenceStore& store = window.Store();
    // The record therefore still holds the journal article, and empty controls show that the
    // dialog does not fill itself from CurrentRecord while a new item is pending.
    window.GetSession().StartNewItem(); // New Item keeps the shown record's fields in CurrentRecord

    std::map<int, std::string> shown;
    bool bookShown = true;
    user.HandleDialog("SOURCE", [&](Dialog& dialog) {
        for (int id : {107, 106, 108, 109, 110, 112, 113, 116, 118}) {
            shown[id] = dialog.ItemText(id);
        }
        bookShown = dialog.ItemAs<Button>(117).IsChecked();
        dialog.SetItemText(107, "Lancet");
        dialog.SetItemText(106, "1991");
        dialog.PressButton(IDOK);
    });
    // Queued before the click because OK raises the question while PressSource is still running.
    user.AnswerMessageBox("Save Reference ?", "New Reference...", IDNO);
    PressSource();
    for (const auto& [id, text] : shown) {
        EXPECT_EQ(text, "") << "control " << id;
    }
    EXPECT_FALSE(bookShown);
    // Answering No skips the save but not the storing: the typed Source is already in
    // CurrentRecord and the item stays pending.
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(store.NewItemPending);
    EXPECT_EQ(std::string(FieldText(store.CurrentRecord.Source)), "Lancet");
    // The dialog opened with empty keywords and none were typed, so the inherited ones remain, by
    // the same rule as a cleared control 118.
    EXPECT_EQ(std::string(FieldText(store.CurrentRecord.Keywords)), "MH:heart;lung");

    // A second OK for the same item opens empty again and stores the empty texts.
    user.HandleDialog("SOURCE", [&](Dialog& dialog) {
        EXPECT_EQ(dialog.ItemText(107), "");
        dialog.PressButton(IDOK);
    });
    user.AnswerMessageBox("Save Reference ?", "New Reference...", IDYES);
    PressSource();
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(store.NewItemPending);
    // Source follows the opposite rule to Keywords: the empty text replaces "Lancet" from the
    // first round.
    EXPECT_EQ(std::string(FieldText(store.CurrentRecord.Source)), "");
    EXPECT_EQ(std::string(FieldText(store.CurrentRecord.Keywords)), "MH:heart;lung");
    // Two records were written at the start and the one Yes appended a third; the earlier No added
    // nothing.
    EXPECT_EQ(ReadRecords(scratch.File("refs.bib")).size(), 3u);
    EXPECT_EQ(window.ItemText(660), "3") << "the counters are refreshed after the save";
    EXPECT_EQ(window.ItemText(661), "3");
    for (const auto& box : user.MessageBoxes()) {
        // Masked so that just the button choice is compared and icon bits do not matter.
        EXPECT_EQ(box.flags & MB_BUTTONMASK, unsigned(MB_YESNO));
    }
}

TEST_F(SourceDialogTest, WithNoFileOpenTheDialogOpensEmpty) {
    MainWindow& window = Start();
    // Works on a copy and hands it back through ChangeItem, so the session makes the change
    // itself. The current record then has a Source that the dialog must not show.
    ReferenceRecord inherited = window.Store().CurrentRecord;
    StoreSource(inherited, "Inherited");
    window.GetSession().ChangeItem(inherited);
    user.HandleDialog("SOURCE", [&](Dialog& dialog) {
        EXPECT_EQ(dialog.Caption(), "Citation Source");
        EXPECT_EQ(dialog.ItemText(107), "");
        dialog.PressButton(IDCANCEL);
    });
    PressSource();
    EXPECT_EQ(std::string(FieldText(window.Store().CurrentRecord.Source)), "Inherited");
}

} // namespace

namespace {

// The dialog with the main window's own Open, New Item and Save Item behind it.
TEST_F(SourceDialogTest, ANewItemSavedFromTheDialogReachesTheFile) {
    // WatchSaves is not called in this test, so Yes reaches the window's own save and the result
    // can be read back from the file.
    WriteBib(scratch.File("refs.bib"), {JournalArticle});
    MainWindow& window = Start({scratch.File("refs.bib")});
    ASSERT_TRUE(window.Store().FileOpen);
    window.SendMessage(WM_COMMAND, 157, 1); // New Item
    // Typed after New Item, in the main window. The saved record must combine this author with the
    // texts from the dialog.
    window.SetItemText(111, "Jones K");
    user.HandleDialog("SOURCE", [](Dialog& dialog) {
        // The dialog has to be active before it closes, or the check that activation returns to
        // the main window would prove nothing.
        platform::testing::GiveActivation(dialog);
        dialog.SetItemText(107, "Lancet");
        dialog.SetItemText(106, "1991");
        dialog.SetItemText(118, "liver");
        dialog.PressButton(IDOK);
    });
    user.AnswerMessageBox("Save Reference ?", "New Reference...", IDYES);
    PressSource();
    // Lets queued messages arrive before activation and the file are examined.
    platform::testing::ProcessMessages();
    EXPECT_TRUE(window.IsActive()) << "the keys go to the main window again, not to the closed dialog";
    const std::vector<BibRecord> records = ReadBib(scratch.File("refs.bib"));
    ASSERT_EQ(records.size(), 2u);
    const ReferenceRecord saved = MakeRecord(records[1]);
    EXPECT_EQ(FieldText(saved.Authors), "Jones K");
    EXPECT_EQ(FieldText(saved.Source), "Lancet");
    EXPECT_EQ(FieldText(saved.Year), "1991");
    EXPECT_EQ(FieldText(saved.Keywords), "MH:liver");
    EXPECT_EQ(FieldText(saved.Volume), "") << "the dialog's empty texts replace the inherited ones";
    EXPECT_EQ(window.ItemText(660), "2");
    EXPECT_EQ(window.ItemText(661), "2");
    EXPECT_FALSE(window.Store().NewItemPending);
}

} // namespace

// What the fields cannot hold as typed, characters Windows-1252 does not have, is counted on the
// status line as Save Item counts it; a dialog left as it came, or typed within Windows-1252, says
// nothing.
TEST_F(SourceDialogTest, OkCountsTheTypedCharactersTheFieldsReplace) {
    MainWindow& window = StartWithStoredRecord({JournalArticle});
    // Emptied first so that whatever opening the file left on the status line is not taken for a
    // message from the dialog.
    window.SetItemText(999, "");
    RunDialog(nullptr);
    EXPECT_EQ(window.ItemText(999), "");
    // The two escaped bytes are one character in UTF-8, and Windows-1252 has it, so nothing is
    // counted.
    RunDialog([](Dialog& dialog) { dialog.SetItemText(112, "M\xC3\xBCller K"); }); // ü is held
    EXPECT_EQ(window.ItemText(999), "");

    RunDialog([](Dialog& dialog) {
        dialog.SetItemText(107, "");
        platform::testing::TypeCharacters(dialog, 107,
                                          "\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1 Med"); // Αθήνα
        platform::testing::TypeCharacters(dialog, 118, ";\xE4\xB8\xAD");                   // 中
    });
    // Five Greek letters and one Chinese character make 6. The semicolon and " Med" fit the code
    // page and are not counted.
    EXPECT_EQ(window.ItemText(999), "6 characters replaced");
    // All five Greek letters begin with this byte in UTF-8, so finding it would mean that raw
    // bytes had been stored in place of replacement characters.
    EXPECT_EQ(FieldText(window.Store().CurrentRecord.Source).find('\xCE'), std::string_view::npos);
}
