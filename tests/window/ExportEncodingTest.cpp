// The encoding of the texts exported for people: chosen in the file dialog of Export to File,
// Export Project and FolianView's Export To File, and remembered in the profile.

#include "StyleWindowTest.h"

#include <cstdio>

#include "listwin/ListViewWindow.h"
#include "platform/Menu.h"
#include "platform/Profile.h"

using namespace platform;

namespace {

// Windows-1252 bytes, as the records hold them.
const BibRecord Mueller = {{"Authors", "M\xFCller H"},
                           {"Title", "Gr\xF6\xDF"
                                     "e"}};
const BibRecord Orsted = {{"Authors", "\xD8rsted C"}, {"Title", "Caf\xE9"}};

const std::vector<std::string> Encodings = {"Windows-1252", "UTF-8"};

} // namespace

class ExportEncodingTest : public StyleWindowTest {
protected:
    ExportEncodingTest() { std::remove(ProfilePath().c_str()); }
    ~ExportEncodingTest() override { std::remove(ProfilePath().c_str()); }

    MainWindow& StartWithBoth() {
        WriteStyles({Style("DEFAULT", "A. T")});
        WriteBib(directory.File("refs.bib"), {Mueller, Orsted});
        return Start({directory.File("refs.bib")});
    }

    static std::string Remembered() { return GetProfileString("Folianex", "ExportEncoding", "<none>"); }

    // The encoding the last file dialog offered, as its item's text.
    std::string Offered() {
        const FileDialogRequest request = LastFileDialog().fileRequest;
        EXPECT_EQ(request.choiceLabel, "&Encoding:");
        EXPECT_EQ(request.choices, Encodings);
        return request.chosen >= 0 && request.chosen < 2 ? Encodings[request.chosen] : "<none>";
    }
};

TEST_F(ExportEncodingTest, ExportToFileWritesTheChosenEncodingAndOffersItAgain) {
    StartWithBoth();
    user.ChooseFile(directory.File("list"), 1);
    Choose(805);
    EXPECT_EQ(Offered(), "Windows-1252"); // the records' own, until the user picks another
    EXPECT_EQ(Remembered(), "UTF-8");
    Click(912);
    Choose(805); // the open file keeps its encoding
    EXPECT_EQ(ReadBytes(directory.File("list.ref")), "M\xC3\xBCller H. Gr\xC3\xB6\xC3\x9F"
                                                     "e\r\n\r\n\xC3\x98rsted C. Caf\xC3\xA9\r\n\r\n");

    user.AnswerMessageBox("Close Export File ?", "", IDYES);
    Choose(806);
    // A cancelled dialog changes nothing; the next one still offers UTF-8.
    user.CancelFileDialog();
    Choose(805);
    EXPECT_EQ(Offered(), "UTF-8");
    EXPECT_EQ(Remembered(), "UTF-8");
    user.ChooseFile(directory.File("old.txt"), 0);
    Choose(805);
    EXPECT_EQ(Offered(), "UTF-8");
    ExpectScriptUsed();
    EXPECT_EQ(ReadBytes(directory.File("old.txt")), "\xD8rsted C. Caf\xE9\r\n\r\n");
    EXPECT_EQ(Remembered(), "Windows-1252");
}

TEST_F(ExportEncodingTest, ExportProjectAndTheTaggedExportOfferTheRememberedEncoding) {
    ASSERT_TRUE(WriteProfileString("Folianex", "ExportEncoding", "utf-8")); // as typed by hand
    WriteBib(directory.File("paper.pro"), {Orsted, Mueller});
    StartWithBoth();
    user.ChooseFile(directory.File("paper.pro"));
    Choose(702);

    user.ChooseFile(directory.File("list"));
    user.AnswerMessageBox("Number References for Export?", "Export Project", IDYES);
    Choose(705);
    EXPECT_EQ(Offered(), "UTF-8");
    EXPECT_EQ(ReadBytes(directory.File("list.txt")),
              "1. \xC3\x98rsted C. Caf\xC3\xA9\r\n2. M\xC3\xBCller H. Gr\xC3\xB6\xC3\x9F"
              "e\r\n");

    Choose(401);
    ListBox& list = FolianView().List();
    list.UserClick(0, ListBox::ClickModifier::None);
    list.UserClick(1, ListBox::ClickModifier::Control);
    user.AnswerMessageBox("This will export all 2 selected items.\r\nPress YES to proceed and NO to cancel",
                          "Export...", IDYES);
    user.ChooseFile(directory.File("tagged"), 0);
    FolianView().GetMenu()->Choose(102);
    ExpectScriptUsed();
    EXPECT_EQ(Offered(), "UTF-8");
    // FolianView lists the references in alphabetical order: M before the Ø of Windows-1252.
    EXPECT_EQ(ReadBytes(directory.File("tagged.ref")), "M\xFCller H. Gr\xF6\xDF"
                                                       "e\r\n\xD8rsted C. Caf\xE9\r\n\r\n");
    EXPECT_EQ(Remembered(), "Windows-1252");
    FolianView().Destroy();
}
